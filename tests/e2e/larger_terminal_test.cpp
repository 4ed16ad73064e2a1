// The real program in a tmux pane larger than 80x25, beside one of 80x25 as
// the reference, under screen and tmux-256color: the screen stands in the
// middle of the larger pane, looking cell for cell as in the small one, with
// a black margin around it; keys typed there work as at 80x25; and after the
// pane grows the screen moves to the new middle with the margin painted
// again. (Terminal types with bce, such as xterm-256color, get their margin
// from the clear itself; tmux's capture doesn't report the background of
// erased cells, so that way is checked on libvterm only.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e/tmux_session.h"

namespace {

constexpr int SCREEN_ROWS = 25, SCREEN_COLS = 80;
constexpr int TERMINAL_BLACK = 0;  // colour 0 of the terminal's palette
const std::string BAR_HELP = "IZQUIERDA, DERECHA: mueve";
const std::string LIST_HELP = "ARRIBA, ABAJO: mueve";
const std::string SIZE_NOTICE = "80 columnas y 25 filas";

using Capture = std::vector<std::vector<TmuxCell>>;

// A cell of a capture; cells tmux left out at a row's end are blanks in the
// terminal's own colours.
TmuxCell cell_at(const Capture& screen, int row, int col) {
  if (row < static_cast<int>(screen.size()) && col < static_cast<int>(screen[row].size()))
    return screen[row][col];
  TmuxCell blank;
  blank.text = " ";
  return blank;
}

// What is wrong with the large pane's picture, "" when it is the small
// pane's, placed at (top, left), with only black blanks around it.
std::string placement_fault(const Capture& large, int rows, int cols, const Capture& small, int top,
                            int left) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      TmuxCell got = cell_at(large, r, c);
      bool inside = r >= top && r < top + SCREEN_ROWS && c >= left && c < left + SCREEN_COLS;
      std::string where = "row " + std::to_string(r) + " column " + std::to_string(c);
      if (inside && !tmux_cells_look_alike(got, cell_at(small, r - top, c - left)))
        return where + " differs from the 80x25 screen: \"" + got.text + "\"";
      if (!inside && (got.text != " " || got.bg != TERMINAL_BLACK))
        return where + " of the margin shows \"" + got.text + "\" on colour " +
               std::to_string(got.bg);
    }
  return "";
}

class LargerTerminal : public ::testing::TestWithParam<const char*> {
 protected:
  TmuxSession large, small;

  void SetUp() override {
    ASSERT_TRUE(tmux_start(large, GetParam(), 100, 30));
    ASSERT_TRUE(tmux_start(small, GetParam(), SCREEN_COLS, SCREEN_ROWS));
    for (TmuxSession* s : {&large, &small}) {
      tmux_run(*s, memorilux_binary());
      ASSERT_TRUE(tmux_wait_for(*s, BAR_HELP));
    }
  }
  void TearDown() override {
    tmux_stop(large);
    tmux_stop(small);
  }

  // Waits until the large pane shows the small one's screen at (top, left)
  // with its cursor there too; the fault seen last otherwise.
  void expect_placed(int rows, int cols, int top, int left) {
    std::string fault;
    bool placed = tmux_wait_until([&] {
      fault = placement_fault(tmux_capture_cells(large, true), rows, cols,
                              tmux_capture_cells(small, true), top, left);
      return fault.empty();
    });
    ASSERT_TRUE(placed) << fault;
    int x = 0, y = 0, small_x = 0, small_y = 0;
    bool visible = false, small_visible = false;
    ASSERT_TRUE(tmux_cursor(large, &x, &y, &visible));
    ASSERT_TRUE(tmux_cursor(small, &small_x, &small_y, &small_visible));
    EXPECT_EQ(visible, small_visible);
    if (visible) {
      EXPECT_EQ(x, small_x + left);
      EXPECT_EQ(y, small_y + top);
    }
  }

  void keys(const std::vector<std::string>& names) {
    tmux_keys(large, names);
    tmux_keys(small, names);
  }
};

TEST_P(LargerTerminal, CentredWithABlackMarginAndKeysWorkAsAt80x25) {
  // 100x30: rows 3 to 27 and columns 11 to 90, counted from 1.
  ASSERT_NO_FATAL_FAILURE(expect_placed(30, 100, 2, 10));
  keys({"Right", "Right"});
  ASSERT_NO_FATAL_FAILURE(expect_placed(30, 100, 2, 10));
  keys({"O"});
  ASSERT_TRUE(tmux_wait_for(large, LIST_HELP));
  keys({"Down"});
  ASSERT_NO_FATAL_FAILURE(expect_placed(30, 100, 2, 10));
  keys({"Escape"});
  ASSERT_TRUE(tmux_wait_for(large, BAR_HELP));
  ASSERT_NO_FATAL_FAILURE(expect_placed(30, 100, 2, 10));
}

// Grown, the screen moves to the new middle; too short, the size notice
// takes its place; tall enough again, the screen and its whole margin are back.
TEST_P(LargerTerminal, AfterEachResizeTheScreenIsPlacedAnew) {
  ASSERT_NO_FATAL_FAILURE(expect_placed(30, 100, 2, 10));
  tmux_resize(large, 121, 40);
  ASSERT_NO_FATAL_FAILURE(expect_placed(40, 121, 7, 20));
  keys({"O"});
  ASSERT_TRUE(tmux_wait_for(large, LIST_HELP));
  ASSERT_NO_FATAL_FAILURE(expect_placed(40, 121, 7, 20));
  tmux_resize(large, 100, 20);
  ASSERT_TRUE(tmux_wait_for(large, SIZE_NOTICE));
  tmux_resize(large, 100, 30);
  ASSERT_NO_FATAL_FAILURE(expect_placed(30, 100, 2, 10));
}

INSTANTIATE_TEST_SUITE_P(Types, LargerTerminal, ::testing::Values("screen", "tmux-256color"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
