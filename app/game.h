// The game: its screen, a whole game, and the random numbers.
#pragma once

#include <cstdint>

// How long each number of a play is shown.
inline constexpr unsigned NUMBER_SHOWN_MS = 1000;

void run_game_setup();
bool play_game(uint8_t first_length, uint8_t max_length);
void make_random_number(char* buffer, uint8_t length);
