// The scrolling list: a list menu with more items than rows.
#pragma once

#include <cstdint>

#include "toolkit/menu_model.h"

int32_t run_scrolling_list(const Menu* menu, int32_t initial, const char* prompt);
void place_list_window(const Menu* menu, int32_t selected, int32_t* first_visible,
                       int32_t* last_visible);
void draw_scrolling_list(const Menu* menu, int32_t selected);
void draw_marker_row(const Menu* menu, uint8_t row, char character);
void scroll_box(bool down, uint8_t lines, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right);
