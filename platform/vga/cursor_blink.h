#pragma once

#include <cstdint>

// The VGA's hardware cursor blinks by itself: shown for 16 frames, hidden for
// 16, at 70 frames a second. Both the window and the page draw it so.
inline constexpr uint64_t CURSOR_BLINK_FRAMES = 16;
inline constexpr uint64_t VGA_FRAMES_PER_SECOND = 70;
inline constexpr uint64_t CURSOR_BLINK_MS = CURSOR_BLINK_FRAMES * 1000 / VGA_FRAMES_PER_SECOND;

// Whether the cursor is in its shown half, elapsed_ms after the blink began
// (it begins shown).
bool cursor_blink_shown(uint64_t elapsed_ms);

// How long from elapsed_ms until the cursor turns on or off next (1 to
// CURSOR_BLINK_MS).
int cursor_blink_ms_to_turn(uint64_t elapsed_ms);
