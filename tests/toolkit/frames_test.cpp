/*
 * These tests draw grids and rules on a screen filled with a known character and colour, then
 * compare the result with lines written out in UTF-8. The filler shows both what was drawn and
 * whether anything spilled outside it. Other tests make memory run out, ask for a grid of no
 * columns, or build a single line in a buffer of their own. The current console colour is checked
 * too, because it is set even when no cell is written.
 */
#include "toolkit/frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "support/toolkit/toolkit_fixture.h"
#include "toolkit/memory.h"

namespace {

// No test here draws with attribute 0x1E, so a cell that is drawn over differs from the filler
// even if its character is the same.
void fill_screen_with(char c) {
  for (auto& row : screen_model().cells)
    for (auto& cell : row) cell = {static_cast<uint8_t>(c), 0x1E};
}

int cells_changed(const ScreenModel& before) {
  int n = 0;
  for (int r = 0; r < SCREEN_ROWS; ++r)
    for (int c = 0; c < SCREEN_COLS; ++c)
      if (std::memcmp(&before.cells[r][c], &screen_model().cells[r][c], sizeof(ScreenCell)) != 0)
        ++n;
  return n;
}

// Takes a string and not a char because a line-drawing character is three bytes long in UTF-8.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

class Frames : public ToolkitTest {};

TEST_F(Frames, GridsDrawTheirLinesWithTheRightJunctions) {
  struct Case {
    const char* name;
    // Style 0 is a single line and 1 a double one. rows and columns count cells, while height and
    // width measure the inside of one cell, without its borders.
    uint8_t outer, inner, rows, height, columns, width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"double border, single inner",
       1,
       0,
       2,
       1,
       3,
       4,
       {"╔════╤════╤════╗", "║    │    │    ║", "╟────┼────┼────╢", "║    │    │    ║",
        "╚════╧════╧════╝"}},
      {"single border, double inner",
       0,
       1,
       2,
       1,
       2,
       3,
       {"┌───╥───┐", "│   ║   │", "╞═══╬═══╡", "│   ║   │", "└───╨───┘"}},
      {"single, cells of height 0", 0, 0, 2, 0, 2, 1, {"┌─┬─┐", "├─┼─┤", "└─┴─┘"}},
      {"double, cells of height 0", 1, 1, 2, 0, 2, 1, {"╔═╦═╗", "╠═╬═╣", "╚═╩═╝"}},
  };
  for (const Case& c : cases) {
    fill_screen_with('x');
    EXPECT_TRUE(draw_grid(c.outer, c.inner, c.rows, c.height, c.columns, c.width, 5, 10, 0, 7))
        << c.name;
    // Each column takes its width and one border, and one more border closes the grid: 3 columns
    // of 4 give 3 * 5 + 1 = 16. The lines follow the same rule, 2 rows of height 1 giving 2 * 2 +
    // 1 = 5.
    int width = c.columns * (c.width + 1) + 1;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      int row = 5 + static_cast<int>(i);
      EXPECT_EQ(row_utf8(row, 10, width), c.lines[i]) << c.name << " line " << i;
      EXPECT_EQ(screen_char(row, 9), 'x') << c.name;
      EXPECT_EQ(screen_char(row, 10 + width), 'x') << c.name;
      for (int col = 10; col < 10 + width; ++col) EXPECT_EQ(screen_attr(row, col), 0x07) << c.name;
    }
    EXPECT_EQ(row_utf8(4, 10, width), std::string(width, 'x')) << c.name;
    EXPECT_EQ(row_utf8(5 + static_cast<int>(c.lines.size()), 10, width), std::string(width, 'x'))
        << c.name;
  }
}

// With one row and one column there are no inner lines and no junctions, so the inner style must
// make no difference. A height of 2 gives four lines, rows 3 to 6.
TEST_F(Frames, OneCellGridShowsOnlyTheOuterStyle) {
  const struct {
    uint8_t outer, inner;
    const char *top, *middle, *bottom;
  } cases[] = {
      {0, 0, "┌───┐", "│   │", "└───┘"},
      {0, 1, "┌───┐", "│   │", "└───┘"},
      {1, 0, "╔═══╗", "║   ║", "╚═══╝"},
      {1, 1, "╔═══╗", "║   ║", "╚═══╝"},
  };
  for (const auto& c : cases) {
    fill_screen_with('x');
    draw_grid(c.outer, c.inner, 1, 2, 1, 3, 3, 0, 4, 0);
    // The styles are cast to int because a uint8_t would be printed as a character.
    EXPECT_EQ(row_utf8(3, 0, 5), c.top) << int(c.outer) << int(c.inner);
    EXPECT_EQ(row_utf8(4, 0, 5), c.middle);
    EXPECT_EQ(row_utf8(5, 0, 5), c.middle);
    EXPECT_EQ(row_utf8(6, 0, 5), c.bottom);
    EXPECT_TRUE(is_blank_box(4, 1, 5, 3, 4));  // the interior is cleared in the background
  }
}

TEST_F(Frames, MenuBarFrameSpansTheScreenWithoutScrolling) {
  fill_screen_with('x');
  // One column of 78 with its two borders fills the 80 columns exactly, so each line ends in the
  // last column of the screen. Rows 0 and 4 would change if writing there wrapped or scrolled.
  draw_grid(0, 0, 1, 1, 1, 78, 1, 0, 0, 2);
  EXPECT_EQ(row_utf8(1), "┌" + repeat("─", 78) + "┐");
  EXPECT_EQ(row_utf8(2), "│" + std::string(78, ' ') + "│");
  EXPECT_EQ(row_utf8(3), "└" + repeat("─", 78) + "┘");
  EXPECT_EQ(screen_row_text(0), std::string(80, 'x'));
  EXPECT_EQ(screen_row_text(4), std::string(80, 'x'));
  for (int col = 0; col < SCREEN_COLS; ++col) EXPECT_EQ(screen_attr(3, col), 0x02) << col;
  EXPECT_EQ(console_attribute(), 0x02);
}

TEST_F(Frames, WithoutMemoryNothingIsDrawnButTheColoursAreChosen) {
  fill_screen_with('x');
  ScreenModel before = screen_model();
  // The first allocation from here on fails. draw_grid must then return false with every cell
  // untouched, though it has already chosen light grey on red, 0x47.
  mem_fail_at(1);
  EXPECT_FALSE(draw_grid(0, 0, 1, 1, 1, 10, 2, 2, 4, 7));
  EXPECT_EQ(cells_changed(before), 0);
  EXPECT_EQ(console_attribute(), 0x47);
}

TEST_F(Frames, GridOfNoColumnsDrawsNothing) {
  fill_screen_with('x');
  ScreenModel before = screen_model();
  EXPECT_TRUE(draw_grid(0, 0, 1, 1, 0, 5, 2, 2, 0, 7));
  EXPECT_EQ(cells_changed(before), 0);
  // A line needs columns * (width + 1) + 2 bytes, which is 2 for no columns. Neither byte starts
  // as zero, so the empty string can only come from a terminator that build_grid_line wrote.
  char buffer[2] = {'x', 'x'};
  EXPECT_STREQ(build_grid_line(buffer, 0, 0, GRID_TOP, 0, 5), "");
}

TEST_F(Frames, BuildGridLineFillsTheCallersBuffer) {
  // Three columns of 2 make 3 * 3 + 1 = 10 characters, and the terminator takes the eleventh byte.
  char buffer[3 * 3 + 2];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(build_grid_line(buffer, 0, 0, GRID_SEPARATOR, 3, 2), buffer);
  EXPECT_EQ(std::strlen(buffer), 3u * 3 + 1);
  // In code page 437 these bytes are the left junction, then pairs of horizontal lines parted by
  // crosses, then the right junction.
  EXPECT_EQ(std::string(buffer), "\xC3\xC4\xC4\xC5\xC4\xC4\xC5\xC4\xC4\xB4");
}

TEST_F(Frames, Rules) {
  struct Case {
    const char* name;
    uint8_t style, row1, column1, row2, column2;
    int cells;  // how many cells the rule writes
  };
  // Ends in the same column give a vertical rule and ends in the same row a horizontal one, both
  // ends included: columns 10 to 14 are 5 cells. Ends that share neither, or that run backwards,
  // draw nothing but still set the colour. A single cell fits both directions.
  const Case cases[] = {
      {"one cell, double", 1, 3, 5, 3, 5, 1}, {"editor divider", 0, 22, 70, 23, 70, 2},
      {"horizontal", 1, 5, 10, 5, 14, 5},     {"ends share nothing", 0, 5, 10, 6, 14, 0},
      {"backwards", 0, 5, 14, 5, 10, 0},
  };
  for (const Case& c : cases) {
    fill_screen_with('x');
    ScreenModel before = screen_model();
    draw_rule(c.style, c.row1, c.column1, c.row2, c.column2, 2, 0);
    EXPECT_EQ(cells_changed(before), c.cells) << c.name;
    EXPECT_EQ(console_attribute(), 0x20) << c.name;
  }
  draw_rule(1, 3, 5, 3, 5, 0, 7);
  EXPECT_EQ(row_utf8(3, 5, 1), "║");  // the vertical character is written last
  draw_rule(0, 22, 70, 23, 70, 2, 0);
  EXPECT_EQ(row_utf8(22, 70, 1), "│");
  EXPECT_EQ(row_utf8(23, 70, 1), "│");
  EXPECT_EQ(screen_attr(23, 70), 0x20);
  draw_rule(1, 5, 10, 5, 14, 0, 7);
  EXPECT_EQ(row_utf8(5, 10, 5), "═════");
  draw_rule(0, 8, 3, 10, 3, 0, 7);
  EXPECT_EQ(row_utf8(8, 3, 1) + row_utf8(9, 3, 1) + row_utf8(10, 3, 1), "│││");
}
