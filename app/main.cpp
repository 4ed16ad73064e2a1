// memorilux: the number-memory game in a terminal.
#include <cstdio>

#include "app/command_line.h"
#include "app/session_summary.h"
#include "app/startup.h"
#include "platform/locale_text.h"
#include "platform/terminal_device.h"

int main(int argc, char** argv) {
  // Everything written outside the screen is in the locale's character set.
  use_system_locale();
  CommandLine command = parse_command_line(argc, argv);
  // Help, version and errors answer at once, terminal or not.
  if (command.action != CommandAction::run) return answer_command_line(command, stdout, stderr);
  const char* error = nullptr;
  if (!terminal_device_open(&error)) {
    put_locale_text(stderr, error);
    std::fputc('\n', stderr);
    return EXIT_CANNOT_START;
  }
  // The program sees the file to read as its only argument.
  const char* program_args[] = {argc > 0 ? argv[0] : "memorilux", command.config_file};
  run_program(command.config_file ? 2 : 1, program_args);
  terminal_device_close();
  // Once the shell has its screen back: what the session played, if anything.
  print_session_summary(stdout);
  return EXIT_NORMAL;
}
