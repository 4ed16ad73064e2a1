// The game's settings and the configuration file that sets them at start-up.
#pragma once

#include <cstdint>

// 0 "Baja", 1 "Media", 2 "Alta"; 0 at start.
extern uint8_t difficulty;

// Game size for a difficulty: the number of plays and the longest number.
uint8_t game_size(uint8_t level);

// Reads the sound and difficulty settings from the file, showing on the
// message lines a file that cannot be read and each line not understood; Esc
// on such a notice stops the reading, keeping the settings read until then.
void load_settings(const char* file_name);
