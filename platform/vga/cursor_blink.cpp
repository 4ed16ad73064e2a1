/*
 * Splits elapsed time into 228 ms halves, even ones shown, odd ones hidden.
 */
#include "platform/vga/cursor_blink.h"

bool cursor_blink_shown(uint64_t elapsed_ms) {
  return (elapsed_ms / CURSOR_BLINK_MS) % 2 == 0;
}

int cursor_blink_ms_to_turn(uint64_t elapsed_ms) {
  return static_cast<int>(CURSOR_BLINK_MS - elapsed_ms % CURSOR_BLINK_MS);
}
