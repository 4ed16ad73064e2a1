// Checks of what the writer's tests add to libvterm: the wrap of a terminal
// that wraps at once after the last column, and telling whether the next
// character would wrap. Both decide whether a fault of the writer at the
// last column shows.
#include <gtest/gtest.h>

#include <string>

#include "terminal_model/vt_screen.h"

namespace {

constexpr int ROWS = 25, COLS = 80;

struct WrapCase {
  const char* name;
  const char* bytes;
  bool wraps_at_once;
  int row, col;  // the cursor after
  int moves;     // scrolls
  bool pending;  // the next character goes to the next row
};

void PrintTo(const WrapCase& c, std::ostream* os) {
  *os << c.name;
}

const WrapCase WRAPS[] = {
    {"delayed_wrap_waits_in_the_last_column", "\033[1;80Hx", false, 0, 79, 0, true},
    {"delayed_wrap_at_the_bottom_right_doesnt_scroll", "\033[25;80Hx", false, 24, 79, 0, true},
    {"a_move_ends_the_wait", "\033[1;80Hx\033[1;80H", false, 0, 79, 0, false},
    {"at_once_the_cursor_goes_to_the_next_row", "\033[1;80Hx", true, 1, 0, 0, false},
    {"at_once_the_bottom_right_scrolls", "\033[25;80Hx", true, 24, 0, 1, false},
    {"a_character_of_several_bytes_wraps_too", "\033[1;80H\xE2\x94\x80", true, 1, 0, 0, false},
    {"margins_off_nothing_wraps", "\033[?7l\033[25;80Hx\033[?7h", true, 24, 79, 0, false},
    {"erasing_the_last_cell_doesnt_wrap", "\033[25;80H\033[1X", true, 24, 79, 0, false},
    {"a_sequence_ending_in_a_letter_isnt_a_character", "\033[25;80H\033[m\033(B", true, 24, 79, 0,
     false},
};

class Wrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, AfterTheLastColumn) {
  const WrapCase& c = GetParam();
  VtTerminalPtr t = vt_open(ROWS, COLS, c.wraps_at_once);
  ASSERT_TRUE(t);
  vt_feed(*t, c.bytes);
  const VtScreen& s = vt_screen(*t);
  EXPECT_EQ(s.row, c.row);
  EXPECT_EQ(s.col, c.col);
  EXPECT_EQ(s.moves, c.moves);
  EXPECT_EQ(vt_wrap_pending(*t), c.pending);
}

INSTANTIATE_TEST_SUITE_P(Cases, Wrap, ::testing::ValuesIn(WRAPS),
                         [](const auto& info) { return std::string(info.param.name); });

// Fed in pieces, split anywhere (a UTF-8 character too, as a
// pseudo-terminal's reads may split it), the bytes show the same as fed at
// once.
TEST(TerminalModel, BytesSplitAnywhereShowTheSame) {
  const std::string bytes = "\033[3;79H\033[1;31;44mab\xE2\x94\x80\033[5;80Hz\033[?25l";
  for (bool at_once : {false, true}) {
    VtTerminalPtr whole = vt_open(ROWS, COLS, at_once);
    vt_feed(*whole, bytes);
    ASSERT_EQ(vt_cells_text(vt_screen(*whole), 2, 78, 2), "ab");
    ASSERT_EQ(vt_cells_text(vt_screen(*whole), 3, 0, 1), "─");
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
      VtTerminalPtr split = vt_open(ROWS, COLS, at_once);
      vt_feed(*split, bytes.substr(0, cut));
      vt_feed(*split, bytes.substr(cut));
      const VtScreen &a = vt_screen(*whole), &b = vt_screen(*split);
      ASSERT_EQ(a.cells, b.cells) << "cut at " << cut << (at_once ? ", wrapping at once" : "");
      ASSERT_EQ(a.row, b.row);
      ASSERT_EQ(a.col, b.col);
      ASSERT_EQ(a.cursor_visible, b.cursor_visible);
    }
  }
}

}  // namespace
