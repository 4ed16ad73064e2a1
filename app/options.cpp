#include "app/options.h"

#include <utility>

#include "app/screen_layout.h"
#include "app/settings.h"
#include "platform/colours.h"
#include "toolkit/frames.h"
#include "toolkit/menus.h"
#include "toolkit/message_lines.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/windows.h"

namespace {

constexpr uint8_t LEVEL_COUNT = 3;

// The options window at the right-hand end of the work area: the list of the
// two settings on the left, their values from 15 columns in.
constexpr uint8_t OPTIONS_TOP = WORK_TOP, OPTIONS_LEFT = 54, OPTIONS_BOTTOM = 7,
                  OPTIONS_RIGHT = WORK_RIGHT;
constexpr uint8_t VALUE_OFFSET = 15;
constexpr uint8_t LIST_WIDTH = 12;
constexpr uint8_t SOUND_LINE = 1, DIFFICULTY_LINE = 2;

constexpr int32_t ITEM_SOUND = 1, ITEM_DIFFICULTY = 2;
const char* const OPTION_ITEMS[] = {">Sonido", ">Dificultad", nullptr};

// Values of one width each, so that a new one covers the old one.
const char* const SOUND_ON_TEXT = "Encendido";
const char* const SOUND_OFF_TEXT = "Apagado  ";
const char* const LEVEL_TEXTS[LEVEL_COUNT] = {"Baja ", "Media", "Alta "};

// The difficulty window in the middle of the work area: a title line and the
// three levels below it.
constexpr uint8_t LEVELS_TOP = 11, LEVELS_LEFT = 17, LEVELS_BOTTOM = 17, LEVELS_RIGHT = 62;
constexpr uint8_t TITLE_LINE = 1;
constexpr uint8_t LEVELS_FIRST_LINE = 3;
constexpr uint8_t LEVELS_INDENT = 2;  // columns from the left border to the levels
const char* const LEVELS_TITLE = "Elige la dificultad:";
const char* const LEVEL_ITEMS[] = {
    ">Baja     7 jugadas    Longitud máxima  7"_cp437,
    ">Media   10 jugadas    Longitud máxima 10"_cp437,
    ">Alta    12 jugadas    Longitud máxima 12"_cp437,
    nullptr,
};

// A level outside the three is taken as the first, as the game takes it.
uint8_t known_level(uint8_t level) {
  return level < LEVEL_COUNT ? level : 0;
}

// A single green frame over the whole window, which also blanks its inside.
void frame_window(const WindowBox* w) {
  draw_grid(SINGLE_LINE, SINGLE_LINE, 1, static_cast<uint8_t>(w->bottom - w->top - 1), 1,
            static_cast<uint8_t>(w->right - w->left - 1), w->top, w->left, BLACK, GREEN);
}

void write_values(const WindowBox* w) {
  set_colours(BLACK, GREEN);
  place_cursor(w->top + SOUND_LINE, w->left + VALUE_OFFSET);
  put_text(toolkit_state.sound_enabled ? SOUND_ON_TEXT : SOUND_OFF_TEXT);
  place_cursor(w->top + DIFFICULTY_LINE, w->left + VALUE_OFFSET);
  put_text(LEVEL_TEXTS[known_level(difficulty)]);
}

}  // namespace

// The list reopens on the item just used, with the values rewritten first so
// that a change shows at once. Only Esc ends the screen; the window stays on
// the screen for the main menu to clear.
void run_options() {
  OwnedWindow window = window_new(OPTIONS_TOP, OPTIONS_LEFT, OPTIONS_BOTTOM, OPTIONS_RIGHT);
  if (!window) {
    show_notice_space(NO_MEMORY_NOTICE);
    return;
  }
  const WindowBox* w = window.get();
  frame_window(w);
  int32_t choice = ITEM_SOUND;
  bool running = true;
  while (running) {
    write_values(w);
    choice = menu_list(static_cast<uint8_t>(w->top + 1), static_cast<uint8_t>(w->left + 1),
                       static_cast<uint8_t>(w->bottom - 1),
                       static_cast<uint8_t>(w->left + LIST_WIDTH), OPTION_ITEMS, choice);
    if (choice == ITEM_SOUND) {
      toolkit_state.sound_enabled = !toolkit_state.sound_enabled;
    } else if (choice == ITEM_DIFFICULTY) {
      difficulty = choose_difficulty(difficulty);
    } else {
      running = false;
    }
  }
  window_free(std::move(window));
}

uint8_t choose_difficulty(uint8_t current) {
  OwnedWindow window = window_new(LEVELS_TOP, LEVELS_LEFT, LEVELS_BOTTOM, LEVELS_RIGHT);
  if (!window) {
    show_notice_space(NO_MEMORY_NOTICE);
    return current;
  }
  const WindowBox* w = window.get();
  frame_window(w);
  window_put_centered(w, LEVELS_TITLE, TITLE_LINE);
  int32_t item =
      menu_list(static_cast<uint8_t>(w->top + LEVELS_FIRST_LINE),
                static_cast<uint8_t>(w->left + LEVELS_INDENT), static_cast<uint8_t>(w->bottom - 1),
                static_cast<uint8_t>(w->right - 1), LEVEL_ITEMS, known_level(current) + 1);
  uint8_t level = item >= 1 && item <= LEVEL_COUNT ? static_cast<uint8_t>(item - 1) : current;
  clear_box(BLACK, w->top, w->left, w->bottom, w->right);
  window_free(std::move(window));
  return level;
}
