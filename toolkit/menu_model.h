// The menu model shared by bar and list menus: display texts, hotkeys, bar
// layout, item drawing and the loops' key sets.
#pragma once

#include <cstdint>

#include "toolkit/keyboard.h"
#include "toolkit/memory.h"
#include "toolkit/strings.h"

inline constexpr char HOTKEY_MARK = '>';
inline constexpr uint8_t MENU_LAYOUT_BAR = 0;
inline constexpr uint8_t MENU_LAYOUT_LIST = 1;
// The list loops draw the selected item from a copy of its display text cut
// to this many characters.
inline constexpr int MENU_COPY_LENGTH = 81;

struct Menu {
  uint8_t layout;
  uint8_t top;
  uint8_t left;
  uint8_t width;
  uint8_t rows;
  uint8_t normal_bg;
  uint8_t normal_fg;
  uint8_t selected_bg;
  uint8_t selected_fg;
  uint8_t hotkey_fg;
  uint8_t selected_hotkey_fg;
  uint8_t marker_fg;
  OwnedArray<OwnedString> items;  // count display texts, item 1 first
  int32_t count;
  OwnedArray<uint8_t> hotkey_pos;  // index of each hotkey letter; 0 none
  OwnedArray<uint8_t> columns;     // bars only: screen column of each item
};

using OwnedMenu = Owned<Menu>;
using OwnedKeySet = OwnedArray<KeyCode>;

int32_t count_texts(const char* const* texts);
OwnedMenu menu_alloc();
void menu_set_colours(Menu* menu, uint8_t normal_bg, uint8_t normal_fg, uint8_t selected_bg,
                      uint8_t selected_fg, uint8_t hotkey_fg, uint8_t selected_hotkey_fg,
                      uint8_t marker_fg);
OwnedMenu menu_create(uint8_t layout, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right,
                      int32_t count, const char* const* texts);
void make_display_text(const char* text, char* out);
void layout_bar_columns(Menu* menu);
void menu_destroy(OwnedMenu menu);
void draw_menu_item(const Menu* menu, int32_t item, uint8_t row, uint8_t column,
                    const char* display_text, bool selected);
void draw_hotkey_letter(uint8_t row, uint8_t column, char letter, uint8_t colour);
OwnedKeySet build_menu_keys(const Menu* menu, KeySet move_keys);
