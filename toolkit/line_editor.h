// The one-line text editor.
#pragma once

#include <cstdint>

#include "toolkit/strings.h"

// Returns the final text as a new string (null when it can't be allocated);
// last_key tells Enter (13) from Esc (27).
OwnedString edit_line(const char* initial, uint8_t max_len, uint8_t row, uint8_t column,
                      uint8_t background, uint8_t foreground);
// The same editor, taking the same keys, for a text that is to be a number:
// the device is told so (a phone then offers its number pad).
OwnedString edit_line_for_number(const char* initial, uint8_t max_len, uint8_t row, uint8_t column,
                                 uint8_t background, uint8_t foreground);
