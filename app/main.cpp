// memorilux: the number-memory game in a terminal.
#include <cstdio>

#include "app/startup.h"
#include "platform/terminal_device.h"

int main(int argc, char** argv) {
  const char* error = nullptr;
  if (!terminal_device_open(&error)) {
    std::fprintf(stderr, "%s\n", error);
    return 1;
  }
  run_program(argc, argv);
  terminal_device_close();
  return 0;
}
