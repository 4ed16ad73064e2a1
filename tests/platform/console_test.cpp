/*
 * Checks the console layer's colours, cursor placement, window, wrapping and formatted output
 * against the scripted screen. Callers count columns and rows from 1, relative to the window,
 * while the model counts from 0 on the whole screen, so most checks translate between the two. The
 * window set by console_set_window governs later placement, wrapping, scrolling and clearing, and
 * the model's current attribute colours what is written or blanked.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/platform/scripted.h"

namespace {

// Every cell of row r holds the letter 'a' + r, in attribute 0x1E.
void fill_screen() {
  auto& m = screen_model();
  for (int r = 0; r < SCREEN_ROWS; ++r)
    for (int c = 0; c < SCREEN_COLS; ++c) m.cells[r][c] = {static_cast<uint8_t>('a' + r), 0x1E};
}

std::string letters(char c, int n) {
  return std::string(n, c);
}

}  // namespace

class Console : public ScriptedTest {};

TEST_F(Console, ColourChoicesKeepTheOtherHalf) {
  auto& m = screen_model();
  struct Case {
    const char* name;
    uint8_t before;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    void (*choose)();
    uint8_t after;
  };
  // The low four bits are the foreground, with 0x08 its intensity; bits 4 to 6 are the background
  // and 0x80 is blink. Choosing foreground 2 on 0xC7 keeps only the 0x40 and gives 0x42, while
  // background 2 on 0x87 keeps 0x80 and 0x07 and gives 0xA7.
  const Case cases[] = {
      {"foreground keeps background", 0x47, [] { console_set_foreground(2); }, 0x42},
      {"foreground 15 sets intensity", 0x40, [] { console_set_foreground(15); }, 0x4F},
      {"foreground clears blink", 0xC7, [] { console_set_foreground(2); }, 0x42},
      {"background keeps foreground", 0x0E, [] { console_set_background(4); }, 0x4E},
      {"background keeps blink", 0x87, [] { console_set_background(2); }, 0xA7},
      {"intensity on", 0x42, [] { console_high_intensity(true); }, 0x4A},
      {"intensity off", 0x4A, [] { console_high_intensity(false); }, 0x42},
      {"intensity lost at foreground", 0x4A, [] { console_set_foreground(2); }, 0x42},
  };
  for (const Case& c : cases) {
    m.attr = c.before;
    c.choose();
    EXPECT_EQ(console_attribute(), c.after) << c.name;
  }
}

TEST_F(Console, PlacementIsRelativeToTheWindowAndOutsideIsIgnored) {
  auto& m = screen_model();
  console_goto(1, 1);
  EXPECT_EQ(m.cursor_row, 0);
  EXPECT_EQ(m.cursor_col, 0);
  console_goto(80, 25);
  EXPECT_EQ(m.cursor_row, 24);
  EXPECT_EQ(m.cursor_col, 79);

  console_set_window(11, 6, 20, 8);  // columns 10-19, rows 5-7
  // The column comes first: 10 + 3 - 1 is column 12, and 5 + 2 - 1 is row 6.
  console_goto(3, 2);
  EXPECT_EQ(m.cursor_row, 6);
  EXPECT_EQ(m.cursor_col, 12);
  // The window is 10 columns by 3 rows, so column 11 and row 4 are the first ones past its edges.
  const int outside[][2] = {{0, 1}, {1, 0}, {11, 1}, {1, 4}, {81, 1}, {-5, 2}};
  for (const auto& p : outside) {
    console_goto(p[0], p[1]);
    EXPECT_EQ(m.cursor_row, 6) << p[0] << "," << p[1];
    EXPECT_EQ(m.cursor_col, 12) << p[0] << "," << p[1];
  }
}

TEST_F(Console, WritesWrapToTheWindowsLeftColumnAndScrollOnlyTheWindow) {
  fill_screen();
  auto& m = screen_model();
  m.attr = 0x20;
  console_set_window(11, 6, 15, 7);  // columns 10-14, rows 5-6
  console_goto(4, 1);
  // Window column 4 is screen column 13: A and B fill columns 13 and 14, and C wraps to column 10
  // of row 6.
  console_write_string("ABC");
  EXPECT_EQ(screen_text(5, 10, 5), "fffAB");
  EXPECT_EQ(screen_text(6, 10, 5), "Cgggg");
  EXPECT_EQ(screen_attr(5, 13), 0x20);
  // Filling the bottom row to the window's right passes its bottom: the window
  // scrolls up one row at once and the cursor goes to the new row's start.
  console_write_string("DEFG");
  // D to G completed row 6 as "CDEFG", and the scroll then lifted it to row 5.
  EXPECT_EQ(screen_text(5, 10, 5), "CDEFG");
  EXPECT_EQ(screen_text(6, 10, 5), "     ");
  EXPECT_EQ(screen_attr(6, 14), 0x20);  // the row brought in has the current attribute
  EXPECT_EQ(m.cursor_row, 6);
  EXPECT_EQ(m.cursor_col, 10);
  console_write_char('H');
  EXPECT_EQ(screen_text(6, 10, 5), "H    ");
  // Nothing outside the window moved.
  EXPECT_EQ(screen_text(5, 0, 10), letters('f', 10));
  EXPECT_EQ(screen_text(5, 15, 65), letters('f', 65));
  EXPECT_EQ(screen_text(6, 15, 65), letters('g', 65));
  EXPECT_EQ(screen_text(4, 10, 5), letters('e', 5));
  EXPECT_EQ(screen_text(7, 10, 5), letters('h', 5));
}

TEST_F(Console, TheScreensLastCellScrollsTheWholeScreen) {
  fill_screen();
  console_goto(79, 25);
  // X and Y land in columns 78 and 79 of row 24. Filling the last cell scrolls at once, so they
  // are found on row 23.
  console_write_string("XY");
  EXPECT_EQ(screen_text(23, 78, 2), "XY");
  EXPECT_EQ(screen_row_text(0), letters('b', 80));
  EXPECT_EQ(screen_row_text(24), letters(' ', 80));
}

TEST_F(Console, EveryByteIsAGlyph) {
  console_write_string("\x01\n\r\x07\b\xFF");
  // Newline, return, bell and backspace each take a cell like any letter: six bytes move the
  // cursor six columns.
  EXPECT_EQ(screen_text(0, 0, 6), "\x01\n\r\x07\b\xFF");
  EXPECT_EQ(screen_model().cursor_col, 6);
}

TEST_F(Console, ClearToEndOfLineStopsAtTheWindowAndKeepsTheCursor) {
  fill_screen();
  auto& m = screen_model();
  m.attr = 0x40;
  console_set_window(11, 6, 20, 8);
  console_goto(4, 2);
  console_clear_to_eol();
  // The cursor is at screen column 13 and the window ends at 19, so 13 letters stay, 7 cells are
  // blanked and the letters go on from column 20.
  EXPECT_EQ(screen_text(6, 0, 30), letters('g', 13) + letters(' ', 7) + letters('g', 10));
  EXPECT_EQ(screen_attr(6, 19), 0x40);
  EXPECT_EQ(screen_attr(6, 20), 0x1E);
  EXPECT_EQ(m.cursor_row, 6);
  EXPECT_EQ(m.cursor_col, 13);
}

TEST_F(Console, WindowsAreSetClearedAndRefusedWhenInvalid) {
  fill_screen();
  auto& m = screen_model();
  m.attr = 0x30;
  console_set_window(3, 2, 5, 4);  // columns 2-4, rows 1-3
  EXPECT_EQ(m.cursor_row, 1);
  EXPECT_EQ(m.cursor_col, 2);
  // The cursor is moved to the window's middle row first, which shows that clearing also covers
  // the cells before it.
  console_goto(2, 2);
  console_clear_window();
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(screen_text(r, 0, 6), std::string(2, 'a' + r) + "   " + std::string(1, 'a' + r));
    EXPECT_EQ(screen_attr(r, 3), 0x30);
  }
  EXPECT_EQ(screen_text(0, 2, 3), "aaa");
  EXPECT_EQ(screen_text(4, 2, 3), "eee");

  // In order: left and top below 1, right and bottom beyond the screen, right before left, bottom
  // above top.
  const int invalid[][4] = {{0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25},
                            {1, 1, 80, 26}, {5, 1, 4, 25},  {1, 5, 80, 4}};
  for (const auto& w : invalid) {
    console_set_window(w[0], w[1], w[2], w[3]);
    // A refused call must leave all four edges of the earlier window as they were.
    EXPECT_EQ(m.win_left, 2);
    EXPECT_EQ(m.win_top, 1);
    EXPECT_EQ(m.win_right, 4);
    EXPECT_EQ(m.win_bottom, 3);
  }
  console_set_window(1, 1, 80, 25);
  EXPECT_EQ(m.win_right, 79);
  EXPECT_EQ(m.win_bottom, 24);
  EXPECT_EQ(m.cursor_row, 0);
  EXPECT_EQ(m.cursor_col, 0);
}

TEST_F(Console, FormattedWriteIsAStringWriteAndNeverCutsTheNumber) {
  console_goto(78, 1);
  // The text is three spaces and "42". From column 78 the spaces fill the row and the digits wrap
  // to the next one.
  console_write_formatted("%*lu", 5, 42ul);
  EXPECT_EQ(screen_text(0, 77, 3), "   ");
  EXPECT_EQ(screen_text(1, 0, 2), "42");
  // A field far wider than the screen still ends in its digits: in a window of
  // one row only the last 39 of its 2999 characters stay in sight.
  console_set_window(1, 11, 80, 11);
  // 2999 characters fill 37 rows of 80 and leave 39: 37 spaces and "-7", with the cursor after
  // them in column 39.
  console_write_formatted("%*ld", 2999, -7l);
  EXPECT_EQ(screen_text(10, 0, 40), letters(' ', 37) + "-7 ");
  EXPECT_EQ(screen_model().cursor_col, 39);
  // Row 1 lies outside the one-row window, so all that scrolling must not touch it.
  EXPECT_EQ(screen_text(1, 0, 2), "42");
}

TEST_F(Console, NormalCursorIsTheUnderline) {
  auto& m = screen_model();
  m.cursor_start = 0x20;
  m.cursor_end = 10;
  console_normal_cursor();
  EXPECT_EQ(m.cursor_start, 6);
  EXPECT_EQ(m.cursor_end, 7);
  EXPECT_FALSE(cursor_is_hidden(m));
}
