// The game's settings and the configuration file that sets them at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

// 0 "Baja", 1 "Media", 2 "Alta"; 0 at start.
extern uint8_t difficulty;

// Whether each game that reaches its results table is kept in the record of
// games ("Historial S" in the file); off at start.
extern bool history_enabled;

// Game size for a difficulty: the number of plays and the longest number.
uint8_t game_size(uint8_t level);

// A difficulty's name ("Baja", "Media", "Alta"), and the difficulty of a name
// given as length bytes (exactly, case included), or -1 for none.
const char* level_name(uint8_t level);
int level_of_name(const char* name, std::size_t length);

// Reads the sound, difficulty and record settings from the file, showing on the
// message lines a file that cannot be read and each line not understood; Esc
// on such a notice stops the reading, keeping the settings read until then.
void load_settings(const char* file_name);
