#include "toolkit/menu_keys.h"

#include "toolkit/keyboard.h"

const KeyCode BAR_MOVE_KEYS[] = {KEY_LEFT, KEY_RIGHT, 0};
const KeyCode LIST_MOVE_KEYS[] = {KEY_UP, KEY_DOWN, 0};
const KeyCode SCROLL_MOVE_KEYS[] = {KEY_UP, KEY_DOWN, KEY_PGUP, KEY_PGDN, 0};

// Enter and Esc come first, whatever the set holds.
int read_menu_key(KeySet keys) {
  for (;;) {
    KeyCode key = read_key();
    if (key == KEY_ENTER) return MENU_KEY_ACCEPT;
    if (key == KEY_ESC) return MENU_KEY_CANCEL;
    if (keys && key_in_set(key, keys)) return MENU_KEY_MOVE;
    beep_reject();
  }
}

// Compared in upper case, so either case of a letter finds its item; the first
// item with the letter wins. 0 when no item has it.
int32_t find_hotkey_item(const Menu* menu, KeyCode key) {
  int wanted = key < EXTENDED_KEY_BASE ? to_upper_cp437(key) : key;
  for (int32_t k = 0; k < menu->count; ++k) {
    int letter = static_cast<unsigned char>(menu->items[k][menu->hotkey_pos[k]]);
    if (letter != ' ' && to_upper_cp437(letter) == wanted) return k + 1;
  }
  return 0;
}

MenuPromptKeys menu_prompt_keys(const Menu* menu, KeySet move_keys, bool set_made) {
  MenuPromptKeys told{};
  int n = 0;
  told.keys[n++] = KEY_ENTER;
  told.keys[n++] = KEY_ESC;
  if (!set_made) return told;
  for (KeySet k = move_keys; *k && n < PROMPT_KEYS_ROOM; ++k) told.keys[n++] = *k;
  int letters = 0;
  for (int32_t k = 0; k < menu->count && letters < PROMPT_HOTKEYS_ROOM; ++k) {
    auto letter =
        static_cast<KeyCode>(static_cast<unsigned char>(menu->items[k][menu->hotkey_pos[k]]));
    // A letter an earlier item has too selects that item: it is told once.
    if (letter != ' ' && find_hotkey_item(menu, letter) == k + 1) told.hotkeys[letters++] = letter;
  }
  return told;
}

PromptList menu_prompt_list(const Menu* menu, int32_t selected) {
  PromptList list{};
  list.top = menu->top;
  list.left = menu->left;
  list.bottom = static_cast<uint8_t>(menu->top + menu->rows - 1);
  list.right = static_cast<uint8_t>(menu->left + menu->width - 1);
  list.count = menu->count;
  list.selected = selected;
  list.across = menu->layout == MENU_LAYOUT_BAR;
  return list;
}
