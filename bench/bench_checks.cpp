// Checks of the benchmark's own measuring tools: how the terminal (libvterm,
// through the tests' terminal model) reads the program's output, and the
// baseline of least bytes it is set against.
#include <gtest/gtest.h>

#include <string>

#include "bench/least_update.h"
#include "bench/pty_process.h"
#include "terminal_model/vt_screen.h"

namespace {

// A new terminal for each call, so no case inherits another's colours, cursor or modes.
VtTerminalPtr terminal_fed(const std::string& bytes) {
  VtTerminalPtr t = vt_open(PTY_ROWS, PTY_COLS);
  vt_feed(*t, bytes);
  return t;
}

VtScreen fed(const std::string& bytes) {
  return vt_screen(*terminal_fed(bytes));
}

// Counts the bytes that aren't of the form 10xxxxxx, which in UTF-8 only continue a character:
// "¿Sí?" is 6 bytes and 4 code points. The drawing test reads that many cells, which holds while
// each character fills one cell.
int code_points(const std::string& utf8) {
  int n = 0;
  for (unsigned char b : utf8) n += (b & 0xC0) != 0x80;
  return n;
}

TEST(TerminalModel, DrawsWhatTheOutputMeans) {
  struct Case {
    const char* what;
    const char* bytes;
    int row, col;
    std::string text;
  };
  // Escape sequences count rows and columns from 1, the expected positions from 0, so 13;36 is row
  // 12, column 35.
  const Case cases[] = {
      {"absolute move and UTF-8", "\x1b[13;36H¿Sí?", 12, 35, "¿Sí?"},
      {"the last column is written without wrapping", "\x1b[1;79Hab", 0, 78, "ab"},
      {"the next character wraps", "\x1b[1;79Habc", 1, 0, "c"},
      {"line drawing set", "\x1b[3;1H\x1b(0lqk\x1b(Bx", 2, 0, "┌─┐x"},
      {"repeat the last character", "\x1b[HZ\x1b[3b", 0, 0, "ZZZZ"},
      {"erase characters leaves the cursor", "\x1b[Habcdef\x1b[H\x1b[3XZ", 0, 0, "Z  def"},
      {"row moves, column kept", "\x1b[5;10Hx\x1b[7dy", 6, 10, "y"},
      {"line feed at the bottom scrolls", "\x1b[1;25r\x1b[25;1HA\n", 23, 0, "A"},
      {"carriage return and relative moves", "\x1b[2;5Habc\r\x1b[2CZ", 1, 2, "Z abc"},
      {"the alternate screen gives the main one back", "\x1b[Hmain\x1b[?1049h\x1b[Halt\x1b[?1049l",
       0, 0, "main"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vt_cells_text(fed(c.bytes), c.row, c.col, code_points(c.text)), c.text) << c.what;
}

TEST(TerminalModel, KeepsColoursCursorAndErasedBackground) {
  // J lands in column 1 and the erase covers columns 2 to 5, so column 3 has the new background
  // and column 6 is the first one untouched.
  VtScreen s = fed("\x1b[37m\x1b[41m1\x1b(B\x1b[m\x1b[92m\x1b[44mJ\x1b[4X\x1b[?25l");
  EXPECT_EQ(vt_cell(s, 0, 0).pen, (VtPen{7, 1, 0}));
  EXPECT_EQ(vt_cell(s, 0, 1).pen, (VtPen{10, 4, 0}));
  EXPECT_EQ(vt_cell(s, 0, 3).pen.bg, 4) << "erasing paints the current background";
  EXPECT_EQ(vt_cell(s, 0, 6).pen.bg, VT_DEFAULT_COLOUR);
  EXPECT_EQ(s.col, 2) << "erasing doesn't move the cursor";
  EXPECT_FALSE(s.cursor_visible);
  EXPECT_EQ(vt_cell(fed("\x1b[44m\x1b[2J"), 24, 79).pen.bg, 4);
}

TEST(TerminalModel, TellsWhenTheNextCharacterWraps) {
  // Writing in column 80 leaves the cursor there with the wrap still to come. The second case
  // cancels it with an explicit move, and in the third column 80 is still free.
  EXPECT_TRUE(vt_wrap_pending(*terminal_fed("\x1b[1;80Hx")));
  EXPECT_FALSE(vt_wrap_pending(*terminal_fed("\x1b[1;80Hx\x1b[1;80H")));
  EXPECT_FALSE(vt_wrap_pending(*terminal_fed("\x1b[1;79Hx")));
}

TEST(LeastUpdate, CountsOnlyWhatACarefulUpdateNeeds) {
  // Grey on black, the cursor in a field at row 12, column 35.
  const std::string start = "\x1b[37m\x1b[40m\x1b[2J\x1b[20;1Habcdefghij\x1b[13;36H";
  struct Case {
    const char* what;
    const char* change;
    size_t bytes;
    int cells;
  };
  // The bytes are those of the cheapest update, not of the change as written. In the fifth case
  // the change moves back with 8 bytes, but a, the blank and b take 3, and a relative move of 4
  // bytes goes from column 38 back to 35.
  const Case cases[] = {
      {"nothing changes", "", 0, 0},
      {"a character at the cursor in the same colours", "7", 1, 1},
      {"a character at the cursor on another background", "\x1b[41m7", 5 + 1, 1},
      {"a character elsewhere: a move there and back", "\x1b[1;1Hx\x1b[13;36H", 3 + 1 + 8, 1},
      {"one unchanged cell between two changes is written through", "a\x1b[Cb\x1b[13;36H", 3 + 4,
       2},
      {"a row of text blanked is erased to its end", "\x1b[20;1H\x1b[K\x1b[13;36H", 5 + 3 + 8, 10},
      {"a colour that doesn't show on a blank changes nothing", "\x1b[32m \x1b[13;36H", 0, 0},
      {"hiding the cursor", "\x1b[?25l", 6, 0},
  };
  VtScreen before = fed(start);
  for (const Case& c : cases) {
    // The change is played after the whole start on a new terminal, so before stays as it was and
    // both screens share the same beginning.
    VtScreen after = fed(start + c.change);
    LeastUpdate least = least_update(before, false, after);
    EXPECT_EQ(least.changed_cells, c.cells) << c.what;
    EXPECT_EQ(least.bytes, c.bytes) << c.what;
  }
}

}  // namespace
