#include "platform/vga/cursor_blink.h"

#include <gtest/gtest.h>

namespace {

// 16 frames of 70 Hz are 228 ms (228.6, counted in whole milliseconds): the
// cursor is shown from 0 to 227, hidden from 228 to 455, shown again at 456.
struct BlinkCase {
  uint64_t elapsed_ms;
  bool shown;
  int ms_to_turn;
};

constexpr BlinkCase BLINK_CASES[] = {
    {0, true, 228},        {1, true, 227},
    {227, true, 1},        {228, false, 228},
    {455, false, 1},       {456, true, 228},
    {683, true, 1},        {684, false, 228},
    {10 * 228, true, 228}, {11 * 228 + 5, false, 223},
};

TEST(CursorBlink, IsShownSixteenFramesAndHiddenSixteenAt70Hz) {
  for (const BlinkCase& c : BLINK_CASES) {
    EXPECT_EQ(cursor_blink_shown(c.elapsed_ms), c.shown) << c.elapsed_ms << " ms";
    EXPECT_EQ(cursor_blink_ms_to_turn(c.elapsed_ms), c.ms_to_turn) << c.elapsed_ms << " ms";
  }
}

TEST(CursorBlink, ChangesAboutFourTimesASecond) {
  int turns = 0;
  for (uint64_t ms = 1; ms <= 2000; ++ms)
    if (cursor_blink_shown(ms) != cursor_blink_shown(ms - 1)) ++turns;
  EXPECT_EQ(turns, 8);  // at 228, 456, ... 1824 ms
}

}  // namespace
