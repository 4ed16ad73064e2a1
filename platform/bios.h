// The PC's BIOS services that the toolkit calls directly: video modes, cursor
// shape, scrolling a rectangle, the keyboard's shift state and the clock.
#pragma once

#include <cstdint>

#include "platform/screen_model.h"  // the video modes

void bios_set_video_mode(uint8_t mode);                            // function 00h
uint8_t bios_get_video_mode();                                     // function 0Fh
void bios_set_cursor_shape(uint8_t start_line, uint8_t end_line);  // function 01h
// Functions 06h (up) and 07h (down): scrolls the inclusive 0-based rectangle by
// lines, filling what comes in with blanks of attribute attr; 0 lines, or more
// than the rectangle holds, blanks it all.
void bios_scroll(bool down, uint8_t lines, uint8_t attr, int top, int left, int bottom, int right);

inline constexpr uint8_t SHIFT_STATE_CAPS_LOCK = 0x40;
uint8_t bios_shift_state();  // keyboard service: the shift-state byte

uint32_t bios_clock_ticks();  // time-of-day service: ticks since midnight

// The clock runs at 1193180 / 65536 ticks a second and starts again at 0 after
// this many ticks, at midnight.
inline constexpr uint32_t BIOS_TICKS_PER_DAY = 0x1800B0;
constexpr uint64_t bios_ticks_to_ms(uint64_t ticks) {
  return ticks * 65536000u / 1193180u;
}
constexpr uint64_t bios_ms_to_ticks(uint64_t ms) {
  return ms * 1193180u / 65536000u;
}
