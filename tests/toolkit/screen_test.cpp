/*
 * Exercises the screen layer against a scripted video device and reads the result back from its
 * model of cells, cursor and window. Tests that write or clear first fill each row with its own
 * letter, so that both what was drawn and what was left alone can be checked. Colours are part of
 * the state: a drawing call may leave its attribute as the current one, and the tests check that
 * too.
 */
#include "toolkit/screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/bios.h"
#include "platform/console.h"
#include "support/toolkit/toolkit_fixture.h"
#include "toolkit/memory.h"
#include "toolkit/toolkit_state.h"

namespace {

// Every cell of row r holds the letter 'a' + r, in attribute 0x1E.
void fill_screen() {
  auto& m = screen_model();
  for (int r = 0; r < SCREEN_ROWS; ++r)
    for (int c = 0; c < SCREEN_COLS; ++c) m.cells[r][c] = {static_cast<uint8_t>('a' + r), 0x1E};
}

bool row_untouched(int row) {
  return screen_row_text(row) == std::string(80, 'a' + row);
}

}  // namespace

class Screen : public ToolkitTest {};

TEST_F(Screen, OpenSetsTextModeAndCloseGivesTheStartingModeBack) {
  bios_set_video_mode(2);
  screen_open();
  EXPECT_EQ(toolkit_state.saved_video_mode, 2);
  EXPECT_EQ(bios_get_video_mode(), VIDEO_MODE_TEXT_80X25);
  EXPECT_EQ(screen_model().cursor_start, 1);
  EXPECT_EQ(screen_model().cursor_end, 10);
  screen_close();
  EXPECT_EQ(bios_get_video_mode(), 2);
  EXPECT_EQ(screen_model().cursor_start, CURSOR_NORMAL_START);
  EXPECT_EQ(screen_model().cursor_end, CURSOR_NORMAL_END);
}

TEST_F(Screen, CursorVisibility) {
  set_cursor_visible(false);
  EXPECT_TRUE(cursor_is_hidden(screen_model()));
  EXPECT_EQ(screen_model().cursor_end, 10);
  set_cursor_visible(true);
  EXPECT_FALSE(cursor_is_hidden(screen_model()));
  EXPECT_EQ(screen_model().cursor_start, 1);  // scan lines 1 to 10, not the underline
  EXPECT_EQ(screen_model().cursor_end, 10);
}

TEST_F(Screen, ClearBoxBlanksTheWorkAreaAndRestoresTheFullWindow) {
  fill_screen();
  set_colours(3, 14);
  place_cursor(10, 10);
  // The first argument is the background, then come top, left, bottom and right, all inclusive:
  // rows 4 to 21 are cleared while 3 and 22 stay.
  clear_box(0, 4, 0, 21, 79);
  EXPECT_TRUE(is_blank_box(4, 0, 21, 79, 0));
  EXPECT_EQ(fg_at(12, 40), 14);
  for (int r : {0, 1, 2, 3, 22, 23, 24}) EXPECT_TRUE(row_untouched(r)) << r;
  EXPECT_EQ(console_attribute(), 0x0E);  // background black, foreground unchanged
  const auto& m = screen_model();
  EXPECT_EQ(m.cursor_row, 0);
  EXPECT_EQ(m.cursor_col, 0);
  EXPECT_EQ(m.win_top, 0);
  EXPECT_EQ(m.win_left, 0);
  EXPECT_EQ(m.win_bottom, 24);
  EXPECT_EQ(m.win_right, 79);
  // The full window is back: a placement outside the old box works.
  place_cursor(24, 79);
  EXPECT_EQ(m.cursor_row, 24);
}

TEST_F(Screen, ClearBoxOfOneCellAndOfInvertedOrOversizedRectangles) {
  fill_screen();
  clear_box(4, 7, 9, 7, 9);
  EXPECT_EQ(screen_text(7, 8, 3), "h h");
  EXPECT_EQ(bg_at(7, 9), 4);

  fill_screen();
  place_cursor(10, 10);
  clear_box(2, 9, 5, 8, 20);  // bottom above top
  clear_box(2, 5, 20, 9, 5);  // right left of left
  for (int r = 0; r < SCREEN_ROWS; ++r) EXPECT_TRUE(row_untouched(r)) << r;
  // An inverted box clears no cell, but it still sets the background and sends the cursor to the
  // corner.
  EXPECT_EQ(attr_background(console_attribute()), 2);
  EXPECT_EQ(screen_model().cursor_row, 0);
  EXPECT_EQ(screen_model().cursor_col, 0);

  clear_box(1, 20, -5, 40, 100);  // kept to the screen
  // Left -5 becomes 0, bottom 40 becomes 24 and right 100 becomes 79; the top stays at 20.
  EXPECT_TRUE(is_blank_box(20, 0, 24, 79, 1));
  EXPECT_TRUE(row_untouched(19));
}

TEST_F(Screen, PutTextMaxWritesAtMostMaxAndPadsNothing) {
  struct Case {
    const char* text;
    uint8_t max;
    const char* row;  // columns 0-9 afterwards
  };
  // "Salida" with a maximum of 3 leaves "Sal" followed by the 'a' that fills row 0, so padding
  // with blanks would show. 255 is more than the text holds and adds nothing.
  const Case cases[] = {
      {"Salida", 3, "Salaaaaaaa"},   {"Salida", 0, "aaaaaaaaaa"}, {"Salida", 6, "Salidaaaaa"},
      {"Salida", 255, "Salidaaaaa"}, {"", 5, "aaaaaaaaaa"},
  };
  for (const Case& c : cases) {
    fill_screen();
    place_cursor(0, 0);
    put_text_max(c.text, c.max);
    EXPECT_EQ(screen_text(0, 0, 10), c.row) << c.text << " max " << int(c.max);
  }
}

TEST_F(Screen, NumbersAreRightAlignedAndNeverCut) {
  struct Case {
    const char* name;
    void (*put)();
    const char* written;
  };
  // The width is a minimum: 7 in 3 gets two blanks before it, while 1234 in 2 is written whole.
  // The smallest values are included because their magnitude does not fit the same signed type.
  const Case cases[] = {
      {"7 in 3", [] { put_number(7, 3); }, "  7"},
      {"0 in 3", [] { put_number(0, 3); }, "  0"},
      {"-5 in 3", [] { put_number(-5, 3); }, " -5"},
      {"1234 in 2", [] { put_number(1234, 2); }, "1234"},
      {"smallest", [] { put_number(INT16_MIN, 0); }, "-32768"},
      {"largest in 7", [] { put_number(INT16_MAX, 7); }, "  32767"},
      {"unsigned largest", [] { put_unsigned(UINT32_MAX, 1); }, "4294967295"},
      {"signed smallest", [] { put_signed(INT32_MIN, 12); }, " -2147483648"},
      {"signed positive", [] { put_signed(12, 4); }, "  12"},
  };
  for (const Case& c : cases) {
    fill_screen();
    place_cursor(5, 0);
    c.put();
    std::string written = c.written;
    // Row 5 is full of 'f', so the 14 columns show both the number and that nothing was written
    // behind it.
    EXPECT_EQ(screen_text(5, 0, 14), written + std::string(14 - written.size(), 'f')) << c.name;
    EXPECT_EQ(screen_model().cursor_col, static_cast<int>(written.size())) << c.name;
  }
}

TEST_F(Screen, TitleLineIsCentredRedOnBlack) {
  struct Case {
    int length;
    // Half the free columns, rounded down: 50 characters leave 30 and start at 15, 79 leave 1 and
    // start at 0.
    int start_column;
  };
  // name, "   [ v ", "1.0", " ]          ", "Ana", ", ", "1999": 31 + the name
  const Case cases[] = {{50, 15}, {80, 0}, {79, 0}, {78, 1}, {32, 24}};
  for (const Case& c : cases) {
    fill_screen();
    // Colours that differ from the expected red on black, so that the title line must set its own.
    set_colours(1, 14);
    std::string name(static_cast<std::size_t>(c.length - 31), 'N');
    EXPECT_TRUE(show_title_line(name.c_str(), "1.0", "Ana", "1999"));
    std::string line = name + "   [ v 1.0 ]          Ana, 1999";
    EXPECT_EQ(screen_text(0, c.start_column, c.length), line) << c.length;
    std::string row = screen_row_text(0);
    EXPECT_EQ(row.find_first_not_of(' '), static_cast<std::size_t>(c.start_column)) << c.length;
    for (int col = 0; col < SCREEN_COLS; ++col) {
      EXPECT_EQ(bg_at(0, col), 0) << c.length << " column " << col;
      EXPECT_EQ(fg_at(0, col), 4) << c.length << " column " << col;
    }
    EXPECT_TRUE(row_untouched(1)) << c.length;
    EXPECT_EQ(console_attribute(), 0x04) << c.length;
  }
}

TEST_F(Screen, TitleLineLongerThanTheRowContinuesBelow) {
  fill_screen();
  std::string name(55, 'N');
  EXPECT_TRUE(show_title_line(name.c_str(), "1.0", "Ana", "1999"));  // 86 characters
  // 55 letters and 25 further characters fill row 0; the last six run on into row 1, whose other
  // 74 columns keep their 'b'.
  EXPECT_EQ(screen_text(0, 0, 80), name + "   [ v 1.0 ]          Ana");
  EXPECT_EQ(screen_text(1, 0, 6), ", 1999");
  EXPECT_EQ(screen_text(1, 6, 74), std::string(74, 'b'));
}

TEST_F(Screen, TitleLineWithoutMemoryLeavesRowZeroBlank) {
  fill_screen();
  // The failed allocation costs the text only: row 0 is still cleared and the colour still set,
  // and the false result reports the loss.
  mem_fail_at(1);
  EXPECT_FALSE(show_title_line("Memorilux", "2.1", "Autor", "Fecha"));
  EXPECT_TRUE(is_blank_box(0, 0, 0, 79, 0));
  EXPECT_TRUE(row_untouched(1));
  EXPECT_EQ(console_attribute(), 0x04);
}
