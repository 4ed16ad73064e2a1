// The keys of the menu loops, shared by the bar and list menus and the
// scrolling list: the move keys of each loop, the reading of one key with
// Enter and Esc before the set, and the item a hotkey names.
#pragma once

#include <cstdint>

#include "toolkit/menu_model.h"

extern const KeyCode BAR_MOVE_KEYS[];
extern const KeyCode LIST_MOVE_KEYS[];
extern const KeyCode SCROLL_MOVE_KEYS[];

inline constexpr int MENU_KEY_CANCEL = 0;
inline constexpr int MENU_KEY_ACCEPT = 1;
inline constexpr int MENU_KEY_MOVE = 2;

int read_menu_key(KeySet keys);
int32_t find_hotkey_item(const Menu* menu, KeyCode key);
