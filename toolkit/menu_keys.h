// The keys of the menu loops, shared by the bar and list menus and the
// scrolling list: the move keys of each loop, the reading of one key with
// Enter and Esc before the set, the item a hotkey names, and what a loop
// tells the device it takes and where it stands.
#pragma once

#include <cstdint>

#include "platform/prompt_keys.h"
#include "toolkit/menu_model.h"

extern const KeyCode BAR_MOVE_KEYS[];
extern const KeyCode LIST_MOVE_KEYS[];
extern const KeyCode SCROLL_MOVE_KEYS[];

inline constexpr int MENU_KEY_CANCEL = 0;
inline constexpr int MENU_KEY_ACCEPT = 1;
inline constexpr int MENU_KEY_MOVE = 2;

int read_menu_key(KeySet keys);
int32_t find_hotkey_item(const Menu* menu, KeyCode key);

// What read_menu_key takes, for a PromptKeysTold: Enter, Esc and the move
// keys, and each hotkey letter once, as its item shows it. A loop whose key
// set could not be made takes Enter and Esc alone.
struct MenuPromptKeys {
  KeyCode keys[PROMPT_KEYS_ROOM + 1];
  KeyCode hotkeys[PROMPT_HOTKEYS_ROOM + 1];
};
MenuPromptKeys menu_prompt_keys(const Menu* menu, KeySet move_keys, bool set_made);

// Where the menu stands, for the same PromptKeysTold: its rectangle, its
// items and the one selected.
PromptList menu_prompt_list(const Menu* menu, int32_t selected);
