// What the page shows, read from outside the program for its tests: the
// screen's text, and the cells and cursor its picture is drawn from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/screen_model.h"

// The 25 rows in UTF-8, each ended by a newline; code page 437's pictures as
// theirs.
std::string screen_readout_text(const ScreenModel& m);

// The picture's makings as bytes: each cell's character and attribute, row
// by row, then the cursor's row and column (a byte each, 255 for one off the
// screen), its start and end scan lines as set, and its blink phase (1: on).
inline constexpr std::size_t SCREEN_READOUT_BYTES = SCREEN_ROWS * SCREEN_COLS * 2 + 5;

void screen_readout_cells(const ScreenModel& m, bool cursor_on, uint8_t* out);

// The screen model and cursor phase back from those bytes (the rest of the
// model as after screen_model_reset).
void screen_readout_model(const uint8_t* bytes, ScreenModel* m, bool* cursor_on);
