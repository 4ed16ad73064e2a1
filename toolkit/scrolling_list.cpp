#include "toolkit/scrolling_list.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "platform/bios.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/screen_model.h"
#include "toolkit/menu_keys.h"
#include "toolkit/message_lines.h"
#include "toolkit/screen.h"

namespace {

const char* const SCROLL_HELP = "ENTER: acepta. ESC: anula. ARRIBA, ABAJO, REPAG, AVPAG: mueve";

constexpr char UP_MARKER = 24;    // the arrow up of code page 437
constexpr char DOWN_MARKER = 25;  // the arrow down
constexpr uint8_t BIOS_BLANK_ATTR = 0;

// Two marker rows and at least one between them for the selection. A shorter
// list has no marker rows: every row shows an item, and each move redraws it.
constexpr int MIN_MARKER_ROWS = 3;

bool has_markers(const Menu* menu) {
  return menu->rows >= MIN_MARKER_ROWS;
}

int32_t page_step(const Menu* menu) {
  return has_markers(menu) ? menu->rows - 2 : 1;
}

uint8_t bottom_row(const Menu* menu) {
  return static_cast<uint8_t>(menu->top + menu->rows - 1);
}

uint8_t right_column(const Menu* menu) {
  return static_cast<uint8_t>(menu->left + menu->width - 1);
}

void draw_item_at(const Menu* menu, int32_t item, int32_t first_visible, const char* display_text,
                  bool selected) {
  draw_menu_item(menu, item, static_cast<uint8_t>(menu->top + (item - first_visible)), menu->left,
                 display_text, selected);
}

void draw_unselected(const Menu* menu, int32_t item, int32_t first_visible) {
  draw_item_at(menu, item, first_visible, menu->items[item - 1].get(), false);
}

void clear_row(const Menu* menu, uint8_t row) {
  clear_box(menu->normal_bg, row, menu->left, row, right_column(menu));
}

// Scrolls the inner rows, between the marker rows, by one line.
void scroll_inner_rows(const Menu* menu, bool down) {
  console_set_background(menu->normal_bg);
  scroll_box(down, 1, static_cast<uint8_t>(menu->top + 1), menu->left,
             static_cast<uint8_t>(menu->top + menu->rows - 2), right_column(menu));
}

// The window moves one item toward the start of the list: the inner rows move
// down and the item that comes in is drawn on the second row; the first row
// gives way to item 1 once the window reaches it.
void window_toward_start(const Menu* menu, int32_t* first_visible, int32_t* last_visible) {
  --*first_visible;
  --*last_visible;
  scroll_inner_rows(menu, true);
  if (*last_visible == menu->count - 1) draw_marker_row(menu, bottom_row(menu), DOWN_MARKER);
  draw_unselected(menu, *first_visible + 1, *first_visible);
  if (*first_visible == 1) {
    clear_row(menu, menu->top);
    draw_unselected(menu, 1, 1);
  }
}

// The mirror image: one item toward the end of the list.
void window_toward_end(const Menu* menu, int32_t* first_visible, int32_t* last_visible) {
  ++*first_visible;
  ++*last_visible;
  scroll_inner_rows(menu, false);
  if (*first_visible == 2) draw_marker_row(menu, menu->top, UP_MARKER);
  draw_unselected(menu, *last_visible - 1, *first_visible);
  if (*last_visible == menu->count) {
    clear_row(menu, bottom_row(menu));
    draw_unselected(menu, menu->count, *first_visible);
  }
}

}  // namespace

// Up and Down move one item without wrapping and keep the selection near the
// middle by scrolling; PgUp and PgDn jump a page; a hotkey selects its item
// and accepts it at once. An initial item outside 1..count starts on the
// nearest item.
int32_t run_scrolling_list(const Menu* menu, int32_t initial, const char* prompt) {
  OwnedKeySet keys = build_menu_keys(menu, SCROLL_MOVE_KEYS);
  show_key_help(prompt, SCROLL_HELP);
  int32_t selected = std::clamp(initial, 1, menu->count);
  int32_t first_visible = 0, last_visible = 0;
  place_list_window(menu, selected, &first_visible, &last_visible);
  draw_scrolling_list(menu, selected);
  set_cursor_visible(false);
  char copy[MENU_COPY_LENGTH + 1];
  std::snprintf(copy, sizeof copy, "%s", menu->items[selected - 1].get());
  const int32_t half = menu->rows / 2;
  MenuPromptKeys taken = menu_prompt_keys(menu, SCROLL_MOVE_KEYS, keys != nullptr);
  PromptList where = menu_prompt_list(menu, selected);
  PromptKeysTold told(taken.keys, taken.hotkeys, 0, &where);
  for (bool done = false; !done;) {
    int r = read_menu_key(keys.get());
    if (r == MENU_KEY_ACCEPT) break;
    if (r == MENU_KEY_CANCEL) {
      selected = 0;
      break;
    }
    draw_item_at(menu, selected, first_visible, copy, false);
    KeyCode key = toolkit_state.last_key;
    int32_t jump = 0;  // a new selection for which the whole list is redrawn
    if (key == KEY_UP) {
      if (selected == 1) {
        beep_reject();
      } else if (!has_markers(menu)) {
        jump = selected - 1;
      } else {
        --selected;
        if (first_visible != 1 && last_visible - selected > half)
          window_toward_start(menu, &first_visible, &last_visible);
      }
    } else if (key == KEY_DOWN) {
      if (selected == menu->count) {
        beep_reject();
      } else if (!has_markers(menu)) {
        jump = selected + 1;
      } else {
        ++selected;
        if (last_visible != menu->count && selected - first_visible > half)
          window_toward_end(menu, &first_visible, &last_visible);
      }
    } else if (key == KEY_PGUP) {
      if (selected == 1)
        beep_reject();
      else
        jump = std::max(selected - page_step(menu), 1);
    } else if (key == KEY_PGDN) {
      if (selected == menu->count)
        beep_reject();
      else
        jump = std::min(selected + page_step(menu), menu->count);
    } else if (int32_t hit = find_hotkey_item(menu, key)) {
      jump = hit;
      done = true;
    }
    if (jump != 0) {
      selected = jump;
      place_list_window(menu, selected, &first_visible, &last_visible);
      draw_scrolling_list(menu, selected);
    }
    // The selection stays among the items and inside the window, which stays in the list.
    assert(selected >= 1 && selected <= menu->count);
    assert(first_visible >= 1 && first_visible <= selected && selected <= last_visible &&
           last_visible <= menu->count);
    std::snprintf(copy, sizeof copy, "%s", menu->items[selected - 1].get());
    draw_item_at(menu, selected, first_visible, copy, true);
    told.select(selected);
  }
  clear_message_lines(BLACK);
  return selected;
}

// The selection stands rows / 2 rows below the first row unless the window
// meets an end of the list. The window never leaves 1..count.
void place_list_window(const Menu* menu, int32_t selected, int32_t* first_visible,
                       int32_t* last_visible) {
  int32_t first = std::max(selected - menu->rows / 2, 1);
  int32_t last = first + menu->rows - 1;
  if (last > menu->count) {
    first = std::max(first - (last - menu->count), 1);
    last = menu->count;
  }
  *first_visible = first;
  *last_visible = last;
}

void draw_scrolling_list(const Menu* menu, int32_t selected) {
  clear_box(menu->normal_bg, menu->top, menu->left, bottom_row(menu), right_column(menu));
  int32_t first = 0, last = 0;
  place_list_window(menu, selected, &first, &last);
  bool markers = has_markers(menu);
  for (int32_t k = first; k <= last; ++k) {
    auto row = static_cast<uint8_t>(menu->top + (k - first));
    if (markers && k == first && first != 1)
      draw_marker_row(menu, row, UP_MARKER);
    else if (markers && k == last && last != menu->count)
      draw_marker_row(menu, row, DOWN_MARKER);
    else
      draw_menu_item(menu, k, row, menu->left, menu->items[k - 1].get(), k == selected);
  }
}

// Over the list's full width, stopping at the screen's right edge.
void draw_marker_row(const Menu* menu, uint8_t row, char character) {
  set_colours(menu->normal_bg, menu->marker_fg);
  if (row >= SCREEN_ROWS || menu->left >= SCREEN_COLS) return;
  int count = std::min<int>(menu->width, SCREEN_COLS - menu->left);
  place_cursor(row, menu->left);
  for (int i = 0; i < count; ++i) console_write_char(character);
}

// The BIOS brings in blank lines of attribute 0; they are then cleared to the
// current background. An empty rectangle is left alone.
void scroll_box(bool down, uint8_t lines, uint8_t top, uint8_t left, uint8_t bottom,
                uint8_t right) {
  if (top > bottom || left > right) return;
  bios_scroll(down, lines, BIOS_BLANK_ATTR, top, left, bottom, right);
  int background = attr_background(console_attribute());
  int height = bottom - top + 1;
  int vacated = (lines == 0 || lines > height) ? height : lines;
  if (down)
    clear_box(background, top, left, top + vacated - 1, right);
  else
    clear_box(background, bottom - vacated + 1, left, bottom, right);
}
