// A window module of another version than the program's, as one left by
// another release would be: the program must refuse it without calling it.
#include "platform/window/window_module.h"

namespace {
const WindowModule OTHER_VERSION = {WINDOW_MODULE_VERSION + 1, nullptr, nullptr, nullptr};
}

extern "C" __attribute__((visibility("default"))) const WindowModule* memorilux_window_module() {
  return &OTHER_VERSION;
}
