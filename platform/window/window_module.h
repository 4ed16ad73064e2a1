// What the window module (a shared library linking SDL2, loaded only when a
// window or the sound card is wanted) gives the program. The program passes
// its screen model in, so the module keeps no copy of the platform's state.
#pragma once

#include "platform/device.h"
#include "platform/screen_model.h"

inline constexpr int WINDOW_MODULE_VERSION = 3;
inline constexpr const char* WINDOW_MODULE_FILE = "memorilux-window.so";
inline constexpr const char* WINDOW_MODULE_ENTRY = "memorilux_window_module";

struct WindowModule {
  int version;
  // Opens the window showing model; null, with a message, when it can't.
  // Closed from the desktop, the window runs leaving, then ends the process.
  const Device* (*open_window)(ScreenModel* model, void (*leaving)(), const char** error);
  void (*close_window)();
  // Starts a tone of that length on the sound card, opened at the first
  // tone on a thread of its own; false when there is no card or it isn't
  // ready, so the caller rings the bell instead. Waits for the card only
  // while it opens, briefly and never past the tone's length; the caller
  // waits through what is left of the tone.
  bool (*sound_card_tone)(unsigned hertz, unsigned milliseconds);
};

using WindowModuleEntry = const WindowModule* (*)();
