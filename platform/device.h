// The seam between the screen model and the world. The terminal device shows
// the model on a real terminal; the scripted device plays keys from a queue on
// a virtual clock for tests. Nothing above the platform can tell them apart.
#pragma once

#include <cstdint>

#include "platform/key_codes.h"  // what read_key delivers

struct Device {
  void (*enter_full_screen)();  // video mode 3 is set: the program's own screen
  void (*leave_full_screen)();  // another mode is set: the terminal as it was
  int (*read_key)();            // shows the model, then waits for a key code
  bool (*key_waiting)();        // shows the model when none is waiting; may wait for one
  bool (*caps_lock)();          // the Caps Lock state, where it can be known
  void (*tone_start)(unsigned hertz);
  void (*tone_stop)();
  void (*delay_ms)(unsigned milliseconds);  // shows the model, then waits
  uint32_t (*ticks_since_midnight)();       // the PC clock: 1193180/65536 per second
  // Shows the model and acts on the signals noted, without waiting: called
  // before and during work that may block (opening and reading a file).
  void (*service)();
};

void device_install(const Device* device);
const Device& device();
