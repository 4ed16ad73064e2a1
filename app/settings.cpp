#include "app/settings.h"

uint8_t difficulty = 0;

uint8_t game_size(uint8_t level) {
  static constexpr uint8_t SIZES[3] = {7, 10, 12};
  return SIZES[level < 3 ? level : 0];
}

void load_settings(const char*) {}
