// The one-line text editor.
#pragma once

#include <cstdint>

#include "toolkit/strings.h"

// Returns the final text as a new string (null when it can't be allocated);
// last_key tells Enter (13) from Esc (27).
OwnedString edit_line(const char* initial, uint8_t max_len, uint8_t row, uint8_t column,
                      uint8_t background, uint8_t foreground);
