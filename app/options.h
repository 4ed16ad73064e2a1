// The options screen: sound and difficulty.
#pragma once

#include <cstdint>

void run_options();
uint8_t choose_difficulty(uint8_t current);
