// A window module that needs a library the system doesn't have, as the real
// one does where SDL2 isn't installed: the program must say that a library is
// missing, not that its module is damaged.
#include "platform/window/window_module.h"

int missing_library_answer();  // in a library that is never installed

extern "C" __attribute__((visibility("default"))) const WindowModule* memorilux_window_module() {
  static const WindowModule needing = {missing_library_answer(), nullptr, nullptr, nullptr};
  return &needing;
}
