// The numeric chooser: a value changed with the cursor keys between bounds.
#pragma once

#include <cstdint>

// Returns the value; last_key tells Enter (13) from Esc (27).
int16_t choose_number(int16_t initial, int16_t width, int16_t min, int16_t max, int16_t row,
                      int16_t column, int16_t background, int16_t foreground);
