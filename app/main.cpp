// memorilux: the number-memory game in a terminal or in a window.
#include <cstdio>

#include "app/command_line.h"
#include "app/history.h"
#include "app/session_summary.h"
#include "app/startup.h"
#include "platform/leaving_hook.h"
#include "platform/locale_text.h"
#include "platform/terminal/terminal_device.h"
#include "platform/window/window_loader.h"

namespace {

void put_error(const char* message) {
  put_locale_text(stderr, message);
  std::fputc('\n', stderr);
}

// The window when asked for, or when started from a desktop without a
// terminal; the terminal otherwise. The window's code is loaded only then.
bool open_device(const CommandLine& command, bool* window) {
  const char* window_error = nullptr;
  const char* error = nullptr;
  *window = command.window || window_wanted_by_default();
  if (*window && window_device_open(&window_error)) return true;
  if (window_error) put_error(window_error);
  if (command.window) return false;
  *window = false;
  if (terminal_device_open(window_sound_card(), &error)) return true;
  put_error(error);
  return false;
}

// What every normal way out ends with, once the shell has its screen back:
// what the session played, if anything. A device that ends the program
// itself (the window closed from the desktop) runs it too.
void print_summary() {
  print_session_summary(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // Everything written outside the screen is in the locale's character set.
  use_system_locale();
  CommandLine command = parse_command_line(argc, argv);
  // Help, version and errors answer at once, terminal or not.
  if (command.action != CommandAction::run) return answer_command_line(command, stdout, stderr);
  set_leaving_hook(print_summary);
  bool window = false;
  if (!open_device(command, &window)) return EXIT_CANNOT_START;
  history_set_edition(window ? Edition::window : Edition::terminal);
  // The program sees the file to read as its only argument.
  const char* program_args[] = {argc > 0 ? argv[0] : "memorilux", command.config_file};
  run_program(command.config_file ? 2 : 1, program_args);
  if (window)
    window_device_close();
  else
    terminal_device_close();
  print_summary();
  return EXIT_NORMAL;
}
