#include "toolkit/menu_model.h"

#include <cstring>

#include "platform/colours.h"
#include "platform/console.h"
#include "platform/screen_model.h"
#include "toolkit/screen.h"

namespace {

constexpr uint8_t DEFAULT_NORMAL_BG = BLACK;
constexpr uint8_t DEFAULT_NORMAL_FG = LIGHT_GREY;
constexpr uint8_t DEFAULT_SELECTED_BG = LIGHT_GREY;
constexpr uint8_t DEFAULT_SELECTED_FG = BLACK;
constexpr uint8_t DEFAULT_HOTKEY_FG = GREEN;  // written high-intensity
constexpr uint8_t DEFAULT_SELECTED_HOTKEY_FG = GREEN;
constexpr uint8_t DEFAULT_MARKER_FG = RED;

// A hotkey position has to fit in its byte; a mark further on gives no hotkey.
constexpr int MAX_HOTKEY_POS = 255;

// Releases everything menu_create has obtained so far.
OwnedMenu give_up(OwnedMenu menu) {
  menu_destroy(std::move(menu));
  return OwnedMenu();
}

// The length of all display texts together.
long display_total(const Menu* menu) {
  long total = 0;
  for (int32_t k = 0; k < menu->count; ++k)
    total += static_cast<long>(std::strlen(menu->items[k].get()));
  return total;
}

bool on_screen(int row, int column) {
  return row >= 0 && row < SCREEN_ROWS && column >= 0 && column < SCREEN_COLS;
}

}  // namespace

int32_t count_texts(const char* const* texts) {
  int32_t n = 0;
  while (texts[n]) ++n;
  return n;
}

OwnedMenu menu_alloc() {
  OwnedMenu menu = mem_make<Menu>();
  if (menu)
    menu_set_colours(menu.get(), DEFAULT_NORMAL_BG, DEFAULT_NORMAL_FG, DEFAULT_SELECTED_BG,
                     DEFAULT_SELECTED_FG, DEFAULT_HOTKEY_FG, DEFAULT_SELECTED_HOTKEY_FG,
                     DEFAULT_MARKER_FG);
  return menu;
}

void menu_set_colours(Menu* menu, uint8_t normal_bg, uint8_t normal_fg, uint8_t selected_bg,
                      uint8_t selected_fg, uint8_t hotkey_fg, uint8_t selected_hotkey_fg,
                      uint8_t marker_fg) {
  menu->normal_bg = normal_bg;
  menu->normal_fg = normal_fg;
  menu->selected_bg = selected_bg;
  menu->selected_fg = selected_fg;
  menu->hotkey_fg = hotkey_fg;
  menu->selected_hotkey_fg = selected_hotkey_fg;
  menu->marker_fg = marker_fg;
}

// A menu with no items, or a bar whose texts don't fit its width, is not
// built: the loops need an item to select, and the bar's layout would overlap.
OwnedMenu menu_create(uint8_t layout, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right,
                      int32_t count, const char* const* texts) {
  if (count < 1) return OwnedMenu();
  OwnedMenu menu = menu_alloc();
  if (!menu) return menu;
  menu->layout = layout;
  menu->top = top;
  menu->left = left;
  menu->width = static_cast<uint8_t>(right - left + 1);
  menu->rows = static_cast<uint8_t>(bottom - top + 1);
  menu->count = count;
  auto n = static_cast<std::size_t>(count);
  menu->items = mem_make_array<OwnedString>(n);
  if (!menu->items) return give_up(std::move(menu));
  menu->hotkey_pos = mem_make_array<uint8_t>(n);
  if (!menu->hotkey_pos) return give_up(std::move(menu));
  for (int32_t k = 0; k < count; ++k) {
    int p = str_find_char(texts[k], HOTKEY_MARK);
    OwnedString display = str_new(std::strlen(texts[k]) + (p != 0 ? 1 : 2));
    if (!display) return give_up(std::move(menu));
    make_display_text(texts[k], display.get());
    menu->hotkey_pos[k] = static_cast<uint8_t>(p <= MAX_HOTKEY_POS ? p : 0);
    menu->items[k] = std::move(display);
  }
  if (layout == MENU_LAYOUT_BAR) {
    if (display_total(menu.get()) > menu->width) return give_up(std::move(menu));
    menu->columns = mem_make_array<uint8_t>(n);
    if (!menu->columns) return give_up(std::move(menu));
    layout_bar_columns(menu.get());
  }
  return menu;
}

void make_display_text(const char* text, char* out) {
  *out++ = ' ';
  for (; *text; ++text)
    if (*text != HOTKEY_MARK) *out++ = *text;
  *out++ = ' ';
  *out = '\0';
}

// The items stand gap columns apart; the lead before the first is the smaller
// half of what the even gaps leave over. A single item has no gaps: all the
// free columns are spare, which centres it.
void layout_bar_columns(Menu* menu) {
  int free = menu->width - static_cast<int>(display_total(menu));
  int gaps = menu->count - 1;
  int gap = gaps > 0 ? free / gaps : 0;
  int spare = free - gap * gaps;
  uint8_t column = static_cast<uint8_t>(menu->left + spare / 2);
  for (int32_t k = 0; k < menu->count; ++k) {
    menu->columns[k] = column;
    column = static_cast<uint8_t>(column + std::strlen(menu->items[k].get()) + gap);
  }
}

void menu_destroy(OwnedMenu menu) {
  if (!menu) return;
  menu->hotkey_pos.reset();
  if (menu->items)
    for (int32_t k = 0; k < menu->count && menu->items[k]; ++k) menu->items[k].reset();
  menu->items.reset();
  menu->columns.reset();
}

// Nothing is written where the console could not place the cursor, and no
// write runs past the screen's right edge onto the next row.
void draw_menu_item(const Menu* menu, int32_t item, uint8_t row, uint8_t column,
                    const char* display_text, bool selected) {
  set_colours(selected ? menu->selected_bg : menu->normal_bg,
              selected ? menu->selected_fg : menu->normal_fg);
  if (!on_screen(row, column)) return;
  int room = SCREEN_COLS - column;
  place_cursor(row, column);
  put_text_max(display_text, static_cast<uint8_t>(menu->width < room ? menu->width : room));
  std::size_t pos = menu->hotkey_pos[item - 1];
  if (pos == 0 || pos >= std::strlen(display_text)) return;
  int letter_column = column + static_cast<int>(pos);
  if (!on_screen(row, letter_column)) return;
  draw_hotkey_letter(row, static_cast<uint8_t>(letter_column), display_text[pos],
                     selected ? menu->selected_hotkey_fg : menu->hotkey_fg);
}

void draw_hotkey_letter(uint8_t row, uint8_t column, char letter, uint8_t colour) {
  console_set_foreground(colour);
  set_highlight(true);
  place_cursor(row, column);
  console_write_char(letter);
  set_highlight(false);
}

OwnedKeySet build_menu_keys(const Menu* menu, KeySet move_keys) {
  std::size_t moves = 0;
  while (move_keys[moves]) ++moves;
  std::size_t letters = 0;
  for (int32_t k = 0; k < menu->count; ++k)
    if (menu->items[k][menu->hotkey_pos[k]] != ' ') ++letters;
  OwnedKeySet keys = mem_make_array<KeyCode>(moves + 2 * letters + 1);
  if (!keys) return keys;
  std::size_t n = 0;
  for (std::size_t i = 0; i < moves; ++i) keys[n++] = move_keys[i];
  for (int32_t k = 0; k < menu->count; ++k) {
    int letter = static_cast<unsigned char>(menu->items[k][menu->hotkey_pos[k]]);
    if (letter == ' ') continue;
    keys[n++] = static_cast<KeyCode>(to_lower_cp437(letter));
    keys[n++] = static_cast<KeyCode>(to_upper_cp437(letter));
  }
  keys[n] = 0;
  return keys;
}
