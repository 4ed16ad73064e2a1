// The game: its screen, a whole game, and the random numbers.
#pragma once

#include <cstdint>

void run_game_setup();
bool play_game(uint8_t first_length, uint8_t max_length);
void make_random_number(char* buffer, uint8_t length);
