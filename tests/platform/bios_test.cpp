/*
 * Checks the BIOS-style calls for video mode, cursor shape, shift state, clock and scrolling
 * against a scripted screen. The tests act through bios_ calls and read the outcome back through
 * screen_model() and the screen_ helpers. fill_screen gives each row its own letter in one known
 * attribute, so a moved row can be told by its text and a blanked one by its new attribute.
 */
#include "platform/bios.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "support/platform/scripted.h"

namespace {

// Every cell of row r holds the letter 'a' + r, in attribute 0x1E.
void fill_screen() {
  auto& m = screen_model();
  for (int r = 0; r < SCREEN_ROWS; ++r)
    for (int c = 0; c < SCREEN_COLS; ++c) m.cells[r][c] = {static_cast<uint8_t>('a' + r), 0x1E};
}

}  // namespace

class Bios : public ScriptedTest {};

TEST_F(Bios, VideoModeIsGivenBackAsSetAndSettingItClearsTheScreen) {
  EXPECT_EQ(bios_get_video_mode(), VIDEO_MODE_TERMINAL);
  fill_screen();
  auto& m = screen_model();
  m.attr = 0x4E;
  m.cursor_start = 0x20;
  // Cells, attribute and cursor start were all changed just above, so the checks that follow can't
  // pass on values left from before.
  bios_set_video_mode(VIDEO_MODE_TEXT_80X25);
  EXPECT_EQ(bios_get_video_mode(), VIDEO_MODE_TEXT_80X25);
  EXPECT_TRUE(scripted_full_screen());
  EXPECT_TRUE(is_blank_box(0, 0, 24, 79));
  EXPECT_EQ(screen_attr(12, 40), ATTR_DEFAULT);
  EXPECT_EQ(m.attr, ATTR_DEFAULT);
  EXPECT_EQ(m.cursor_start, CURSOR_NORMAL_START);
  bios_set_video_mode(2);
  EXPECT_EQ(bios_get_video_mode(), 2);
  EXPECT_FALSE(scripted_full_screen());
}

TEST_F(Bios, CursorShapeAndShiftStateAndClock) {
  bios_set_cursor_shape(1, 10);
  EXPECT_EQ(screen_model().cursor_start, 1);
  EXPECT_EQ(screen_model().cursor_end, 10);
  EXPECT_FALSE(cursor_is_hidden(screen_model()));
  // Only the start line differs from the call above, so 0x20 there is what hides the cursor.
  bios_set_cursor_shape(0x20, 10);
  EXPECT_TRUE(cursor_is_hidden(screen_model()));

  EXPECT_EQ(bios_shift_state() & SHIFT_STATE_CAPS_LOCK, 0);
  script_caps_lock_change(true);
  script_key('a');
  EXPECT_EQ(keyboard_read_char(), 'a');
  // The state is read again only after the scripted key has been taken by keyboard_read_char.
  EXPECT_EQ(bios_shift_state() & SHIFT_STATE_CAPS_LOCK, SHIFT_STATE_CAPS_LOCK);

  scripted_set_ticks(0x00ABCDEF);
  EXPECT_EQ(bios_clock_ticks(), 0x00ABCDEFu);
}

TEST_F(Bios, ScrollMovesTheRectangleAndBringsInBlankLines) {
  struct Case {
    const char* name;
    bool down;
    uint8_t lines;
    const char* rows_3_to_7;  // first letter of columns 10-12 of each row, '.' blank
  };
  // The rectangle is rows 3-7, columns 10-12: letters d to h before the scroll.
  const Case cases[] = {
      {"up one", false, 1, "efgh."},         {"up three", false, 3, "gh..."},
      {"down one", true, 1, ".defg"},        {"down four", true, 4, "....d"},
      {"all lines", false, 5, "....."},      {"more than all", true, 9, "....."},
      {"zero blanks all", true, 0, "....."},
  };
  // The screen is refilled for each case because the scroll before it moved letters. Up three, for
  // example, turns d e f g h into g h and three blank rows.
  for (const Case& c : cases) {
    fill_screen();
    bios_scroll(c.down, c.lines, 0x47, 3, 10, 7, 12);
    for (int r = 3; r <= 7; ++r) {
      char expected = c.rows_3_to_7[r - 3] == '.' ? ' ' : c.rows_3_to_7[r - 3];
      EXPECT_EQ(screen_text(r, 10, 3), std::string(3, expected)) << c.name << " row " << r;
      // Rows that moved keep their 0x1E; rows brought in take the 0x47 given to the scroll.
      EXPECT_EQ(screen_attr(r, 11), expected == ' ' ? 0x47 : 0x1E) << c.name << " row " << r;
      // Columns 9 and 13 and rows 2 and 8 touch the rectangle from outside, so an edge wrong by
      // one shows here.
      EXPECT_EQ(screen_char(r, 9), 'a' + r) << c.name;
      EXPECT_EQ(screen_char(r, 13), 'a' + r) << c.name;
    }
    EXPECT_EQ(screen_text(2, 10, 3), "ccc") << c.name;
    EXPECT_EQ(screen_text(8, 10, 3), "iii") << c.name;
  }
}

TEST_F(Bios, ScrollKeepsToTheScreen) {
  fill_screen();
  bios_scroll(false, 1, 0x07, -3, -3, 30, 90);  // clipped to the whole screen
  EXPECT_EQ(screen_row_text(0), std::string(80, 'b'));
  EXPECT_EQ(screen_row_text(24), std::string(80, ' '));
  fill_screen();
  bios_scroll(false, 1, 0x07, 7, 3, 6, 3);  // bottom above top: nothing
  EXPECT_EQ(screen_char(6, 3), 'g');
  EXPECT_EQ(screen_char(7, 3), 'h');
}
