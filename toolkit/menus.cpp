#include "toolkit/menus.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "platform/colours.h"
#include "toolkit/menu_keys.h"
#include "toolkit/message_lines.h"
#include "toolkit/screen.h"
#include "toolkit/scrolling_list.h"

const char* const MENU_PROMPT = "Elige una de las opciones";

namespace {

const char* const BAR_HELP = "ENTER: acepta. ESC: anula. IZQUIERDA, DERECHA: mueve";
const char* const LIST_HELP = "ENTER: acepta. ESC: anula. ARRIBA, ABAJO: mueve";

// The loop's differences between a bar and a plain list.
struct LoopForm {
  KeySet move_keys;
  const char* key_help;
  KeyCode back;     // to the previous item, from the first to the last
  KeyCode forward;  // to the next item, from the last to the first
};
const LoopForm BAR_FORM = {BAR_MOVE_KEYS, BAR_HELP, KEY_LEFT, KEY_RIGHT};
const LoopForm LIST_FORM = {LIST_MOVE_KEYS, LIST_HELP, KEY_UP, KEY_DOWN};

// A bar's items stand at their columns on its row, a list's one per row.
void draw_item(const Menu* menu, int32_t item, const char* display_text, bool selected) {
  if (menu->layout == MENU_LAYOUT_BAR)
    draw_menu_item(menu, item, menu->top, menu->columns[item - 1], display_text, selected);
  else
    draw_menu_item(menu, item, static_cast<uint8_t>(menu->top + item - 1), menu->left, display_text,
                   selected);
}

// The menu's area cleared, then every item.
void draw_whole_menu(const Menu* menu, int32_t selected_item) {
  clear_box(menu->normal_bg, menu->top, menu->left, menu->top + menu->rows - 1,
            menu->left + menu->width - 1);
  for (int32_t k = 1; k <= menu->count; ++k)
    draw_item(menu, k, menu->items[k - 1].get(), k == selected_item);
}

// Moves wrap around; a hotkey selects its item and accepts it at once. The
// selected item is drawn from a copy of its display text cut to the copy's
// length. An initial item outside 1..count starts on the nearest item.
int32_t run_menu_loop(const Menu* menu, int32_t initial, const char* prompt, const LoopForm& form) {
  OwnedKeySet keys = build_menu_keys(menu, form.move_keys);
  show_key_help(prompt, form.key_help);
  int32_t selected = std::clamp(initial, 1, menu->count);
  draw_whole_menu(menu, selected);
  set_cursor_visible(false);
  char copy[MENU_COPY_LENGTH + 1];
  std::snprintf(copy, sizeof copy, "%s", menu->items[selected - 1].get());
  MenuPromptKeys taken = menu_prompt_keys(menu, form.move_keys, keys != nullptr);
  PromptList where = menu_prompt_list(menu, selected);
  PromptKeysTold told(taken.keys, taken.hotkeys, 0, &where);
  for (bool done = false; !done;) {
    int r = read_menu_key(keys.get());
    if (r == MENU_KEY_ACCEPT) {
      done = true;
    } else if (r == MENU_KEY_CANCEL) {
      selected = 0;
      done = true;
    } else {
      draw_item(menu, selected, copy, false);
      KeyCode key = toolkit_state.last_key;
      if (key == form.back) {
        selected = selected == 1 ? menu->count : selected - 1;
      } else if (key == form.forward) {
        selected = selected == menu->count ? 1 : selected + 1;
      } else if (int32_t hit = find_hotkey_item(menu, key)) {
        selected = hit;
        done = true;
      }
      assert(selected >= 1 && selected <= menu->count);
      std::snprintf(copy, sizeof copy, "%s", menu->items[selected - 1].get());
      draw_item(menu, selected, copy, true);
      told.select(selected);
    }
  }
  clear_message_lines(BLACK);
  return selected;
}

}  // namespace

int32_t menu_bar(uint8_t row, uint8_t left, uint8_t right, const char* const* texts,
                 int32_t initial) {
  OwnedMenu menu = menu_create(MENU_LAYOUT_BAR, row, left, row, right, count_texts(texts), texts);
  if (!menu) return 0;
  int32_t result = run_bar_menu(menu.get(), initial, MENU_PROMPT);
  menu_destroy(std::move(menu));
  return result;
}

int32_t menu_list(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right,
                  const char* const* texts, int32_t initial) {
  OwnedMenu menu =
      menu_create(MENU_LAYOUT_LIST, top, left, bottom, right, count_texts(texts), texts);
  if (!menu) return 0;
  int32_t result = menu->count > static_cast<int32_t>(menu->rows)
                       ? run_scrolling_list(menu.get(), initial, MENU_PROMPT)
                       : run_list_menu(menu.get(), initial, MENU_PROMPT);
  menu_destroy(std::move(menu));
  return result;
}

void draw_bar_menu(const Menu* menu, int32_t selected_item) {
  draw_whole_menu(menu, selected_item);
}

void draw_list_menu(const Menu* menu, int32_t selected_item) {
  draw_whole_menu(menu, selected_item);
}

int32_t run_bar_menu(const Menu* menu, int32_t initial, const char* prompt) {
  return run_menu_loop(menu, initial, prompt, BAR_FORM);
}

int32_t run_list_menu(const Menu* menu, int32_t initial, const char* prompt) {
  return run_menu_loop(menu, initial, prompt, LIST_FORM);
}
