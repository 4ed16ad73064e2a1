#include "app/main_menu.h"

#include <cstdint>

#include "app/game.h"
#include "app/help.h"
#include "app/options.h"
#include "app/screen_layout.h"
#include "platform/colours.h"
#include "toolkit/frames.h"
#include "toolkit/menus.h"
#include "toolkit/message_lines.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

namespace {

// The bar's items inside its frame.
constexpr uint8_t BAR_LEFT = 2, BAR_RIGHT = 77;

constexpr int32_t ITEM_EXIT = 1, ITEM_HELP = 2, ITEM_GAME = 3, ITEM_OPTIONS = 4;
const char* const MAIN_ITEMS[] = {">Salida", "E>xplica", ">Juego", ">Opciones", nullptr};

const char* const EXIT_QUESTION = "¿Quieres terminar el programa?"_cp437;

bool bar_up = false;

}  // namespace

bool main_menu_bar_up() {
  return bar_up;
}

void draw_menu_bar_frame() {
  draw_grid(SINGLE_LINE, SINGLE_LINE, 1, MENU_BAR_BOTTOM - MENU_BAR_TOP - 1, 1,
            MENU_BAR_RIGHT - MENU_BAR_LEFT - 1, MENU_BAR_TOP, MENU_BAR_LEFT, BLACK, GREEN);
}

// The bar reopens on the item just used; Esc asks the same question as
// "Salida", and a no brings the bar back on "Salida". Every pass leaves the
// work area blank for the next.
void run_main_menu() {
  int32_t choice = ITEM_GAME;
  bool running = true;
  while (running) {
    bar_up = true;
    choice = menu_bar(MENU_BAR_ROW, BAR_LEFT, BAR_RIGHT, MAIN_ITEMS, choice);
    bar_up = false;
    switch (choice) {
      case ITEM_HELP:
        run_help();
        break;
      case ITEM_GAME:
        run_game_setup();
        draw_menu_bar_frame();  // the game's frame has covered it
        break;
      case ITEM_OPTIONS:
        run_options();
        break;
      default:
        choice = ITEM_EXIT;
        if (ask_yes_no(EXIT_QUESTION)) running = false;
        break;
    }
    clear_box(BLACK, WORK_TOP, WORK_LEFT, WORK_BOTTOM, WORK_RIGHT);
  }
}
