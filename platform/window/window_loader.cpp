#include "platform/window/window_loader.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/device.h"
#include "platform/leaving_hook.h"
#include "platform/screen_model.h"
#include "platform/window/module_load.h"
#include "platform/window/window_module.h"

namespace {

constexpr const char* MESSAGE_NO_DISPLAY =
    "memorilux: no hay escritorio gráfico para la ventana (DISPLAY o WAYLAND_DISPLAY).";

struct Loader {
  const WindowModule* window;  // the module of the window open, if any
  bool card_known;             // the sound card was looked for...
  const WindowModule* card;    // ...in this module: null, none
};

Loader loader{nullptr, false, nullptr};

bool has_value(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

bool session_is_local() {
  return !has_value("SSH_CONNECTION") && !has_value("SSH_CLIENT") && !has_value("SSH_TTY");
}

// A desktop to open the window on. SDL_VIDEODRIVER is no display: its
// drivers without one (dummy, offscreen) show nothing.
bool has_display() {
  return has_value("DISPLAY") || has_value("WAYLAND_DISPLAY");
}

// The module keeps to itself why a tone isn't played: no card, or one not
// ready yet; it answers at once once it knows there is none.
bool sound_card_tone(unsigned hertz, unsigned milliseconds) {
  if (!loader.card_known) {
    const char* why = nullptr;
    loader.card = session_is_local() ? window_module_load(&why) : nullptr;
    loader.card_known = true;
  }
  return loader.card && loader.card->sound_card_tone(hertz, milliseconds);
}

const SoundCard SOUND_CARD = {sound_card_tone};

}  // namespace

bool window_wanted_by_default() {
  return !isatty(STDIN_FILENO) && !isatty(STDOUT_FILENO) && has_display();
}

bool window_device_open(const char** error_message) {
  if (!has_display()) {
    *error_message = MESSAGE_NO_DISPLAY;
    return false;
  }
  const WindowModule* module = window_module_load(error_message);
  if (!module) return false;
  const Device* window = module->open_window(&screen_model(), run_leaving_hook, error_message);
  if (!window) return false;
  loader.window = module;
  device_install(window);
  return true;
}

void window_device_close() {
  if (!loader.window) return;
  const WindowModule* module = loader.window;
  loader.window = nullptr;
  module->close_window();
}

const SoundCard* window_sound_card() {
  return &SOUND_CARD;
}
