#include "app/startup.h"

#include <cstdlib>

#include "platform/bios.h"
#include "toolkit/frames.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"

void draw_menu_bar_frame() { draw_grid(0, 0, 1, 1, 1, 78, 1, 0, 0, 2); }

void run_program(int argc, const char* const* argv) {
  (void)argc;
  (void)argv;
  screen_open();
  std::srand(bios_clock_ticks() & 0xFFFF);
  show_title_line(PROGRAM_NAME, PROGRAM_VERSION, PROGRAM_AUTHOR, PROGRAM_DATE);
  // The configuration file is read here.
  draw_menu_bar_frame();
  read_key();  // until the main menu exists: any key ends the program
  screen_close();
}
