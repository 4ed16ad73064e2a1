// Bar and list menus: the toolkit's two menu calls and their loops.
#pragma once

#include <cstdint>

#include "toolkit/menu_model.h"

extern const char* const MENU_PROMPT;

// Both return the accepted item (1-based) or 0 for Esc or when out of memory.
int32_t menu_bar(uint8_t row, uint8_t left, uint8_t right, const char* const* texts,
                 int32_t initial);
int32_t menu_list(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right,
                  const char* const* texts, int32_t initial);

void draw_bar_menu(const Menu* menu, int32_t selected_item);
void draw_list_menu(const Menu* menu, int32_t selected_item);
int32_t run_bar_menu(const Menu* menu, int32_t initial, const char* prompt);
int32_t run_list_menu(const Menu* menu, int32_t initial, const char* prompt);
