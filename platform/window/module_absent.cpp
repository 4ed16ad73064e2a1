#include "platform/window/module_load.h"

namespace {

// A program built without SDL2 has no window module of its own to miss.
constexpr const char* MESSAGE_BUILT_WITHOUT =
    "memorilux: esta edición se construyó sin la ventana (sin SDL2); solo juega en el terminal.";

}  // namespace

const WindowModule* window_module_load(const char** why) {
  *why = MESSAGE_BUILT_WITHOUT;
  return nullptr;
}
