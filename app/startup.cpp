#include "app/startup.h"

#include <cstdlib>

#include "app/main_menu.h"
#include "app/program_identity.h"
#include "app/settings.h"
#include "platform/bios.h"
#include "toolkit/screen.h"
#include "toolkit/strings.h"
#include "toolkit/text_files.h"

namespace {
constexpr const char* CONFIG_BASE_NAME = "Memori";
constexpr const char* CONFIG_EXTENSION = "cnf";

// The default file is read only when it exists; a file named on the command
// line is read whether or not it does, so that its absence is reported.
void read_settings(int argc, const char* const* argv) {
  if (argc < 2) {
    OwnedString name = make_file_name(CONFIG_BASE_NAME, CONFIG_EXTENSION);
    if (name && file_exists(name.get())) load_settings(name.get());
  } else {
    OwnedString name = str_dup(argv[1]);
    if (name) load_settings(name.get());
  }
}
}  // namespace

void run_program(int argc, const char* const* argv) {
  screen_open();
  std::srand(bios_clock_ticks() & 0xFFFF);
  show_title_line(PROGRAM_NAME, TITLE_VERSION, PROGRAM_AUTHOR, PROGRAM_DATE);
  read_settings(argc, argv);
  draw_menu_bar_frame();
  run_main_menu();
  screen_close();
}
