// The results table that closes a complete game, and its scoring.
#pragma once

#include <cstdint>

extern const uint8_t SCORE_TABLE[13];

void show_results(const char* const* proposed, const char* const* answers, uint8_t plays,
                  uint8_t first_length, uint8_t max_length);
