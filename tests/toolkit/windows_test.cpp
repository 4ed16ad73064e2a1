/*
 * Checks text windows against the modelled screen: creating and freeing them, centring text and
 * drawing frames. Each test makes its windows with window_new, and the drawing tests read
 * characters and attributes back from the screen cells. Expected positions are literal
 * coordinates, so a change in the arithmetic shows up as a shifted cell.
 */
#include "toolkit/windows.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "support/toolkit/toolkit_fixture.h"
#include "toolkit/memory.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

class Windows : public ToolkitTest {};

TEST_F(Windows, NewStoresTheRectangleAndTheTextColours) {
  // Baseline for the leak checks: the count must come back to it after a free and after a failed
  // creation.
  long live = mem_live_blocks();
  {
    OwnedWindow w = window_new(8, 28, 14, 52);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->top, 8);
    EXPECT_EQ(w->bottom, 14);
    EXPECT_EQ(w->left, 28);
    EXPECT_EQ(w->right, 52);
    EXPECT_EQ(w->background, 0);
    EXPECT_EQ(w->foreground, 7);
    window_free(std::move(w));
    EXPECT_EQ(mem_live_blocks(), live);
  }
  window_free(OwnedWindow());
  mem_fail_at(1);
  EXPECT_FALSE(window_new(4, 54, 7, 79));
  EXPECT_EQ(mem_live_blocks(), live);
}

// The column is left + (width - length) / 2, rounded down: for six digits the width is 52 - 28 + 1
// = 25, (25 - 6) / 2 gives 9, and 28 + 9 = 37. Text wider than the window starts at its left edge
// and runs on past the right one.
TEST_F(Windows, TextIsCentredOnTheFullWidthInTheWindowsColours) {
  struct Case {
    const char* name;
    int top, left, bottom, right;
    const char* text;
    int line, row, column;
  };
  const Case cases[] = {
      {"play prompt", 8, 28, 14, 52, "Escribe el número"_cp437, 2, 10, 32},
      {"five digits", 8, 28, 14, 52, "12345", 3, 11, 38},
      {"six digits", 8, 28, 14, 52, "123456", 3, 11, 37},
      {"difficulty", 11, 17, 17, 62, "Elige la dificultad:", 1, 12, 30},
      {"one wider", 8, 28, 14, 52, "12345678901234567890123456", 3, 11, 28},
      {"much wider", 8, 28, 14, 52, "1234567890123456789012345678901234567890", 3, 11, 28},
  };
  for (const Case& c : cases) {
    scripted_device_install();
    OwnedWindow w = window_new(c.top, c.left, c.bottom, c.right);
    ASSERT_TRUE(w);
    // Colours unlike the window's, so that 0x07 below has to come from the window.
    set_colours(3, 14);
    window_put_centered(w.get(), c.text, c.line);
    std::string text = c.text;
    int n = static_cast<int>(text.size());
    EXPECT_EQ(screen_text(c.row, c.column, n), text.substr(0, 80 - c.column)) << c.name;
    EXPECT_EQ(screen_char(c.row, c.column - 1), ' ') << c.name;
    EXPECT_EQ(screen_attr(c.row, c.column), 0x07) << c.name;
    EXPECT_EQ(console_attribute(), 0x07) << c.name;
  }
}

TEST_F(Windows, CentredTextDoesNotClearALongerOne) {
  OwnedWindow w = window_new(8, 28, 14, 52);
  window_put_centered(w.get(), "1234567", 3);
  window_put_centered(w.get(), "abc", 3);
  // Seven characters start at column 37 and three at 39, so only the middle ones are overwritten.
  EXPECT_EQ(screen_text(11, 37, 7), "12abc67");
}

TEST_F(Windows, FrameIsRedOnBlackAndBlanksTheInterior) {
  OwnedWindow w = window_new(8, 28, 14, 52);
  // A known filler shows both that the interior is cleared and that nothing spills outside the
  // frame.
  for (auto& row : screen_model().cells)
    for (auto& cell : row) cell = {'x', 0x1E};
  window_frame(w.get(), 1);
  EXPECT_EQ(row_utf8(8, 28, 1), "╔");
  EXPECT_EQ(row_utf8(8, 52, 1), "╗");
  EXPECT_EQ(row_utf8(14, 28, 1), "╚");
  EXPECT_EQ(row_utf8(14, 52, 1), "╝");
  EXPECT_EQ(row_utf8(11, 28, 1), "║");
  EXPECT_TRUE(is_blank_box(9, 29, 13, 51, 0));
  EXPECT_EQ(screen_attr(8, 28), 0x04);
  EXPECT_EQ(screen_attr(14, 52), 0x04);
  EXPECT_EQ(screen_char(7, 28), 'x');
  EXPECT_EQ(screen_char(8, 27), 'x');
  EXPECT_EQ(screen_char(8, 53), 'x');
  EXPECT_EQ(screen_char(15, 52), 'x');

  // Redrawing it single erases what was written inside.
  window_put_centered(w.get(), "12345", 3);
  window_frame(w.get(), 0);
  EXPECT_EQ(row_utf8(8, 28, 1), "┌");
  EXPECT_EQ(row_utf8(14, 52, 1), "┘");
  EXPECT_TRUE(is_blank_box(9, 29, 13, 51, 0));
}
