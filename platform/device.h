// The seam between the screen model and the world: the record a device fills
// in. The terminal device (platform/terminal) shows the model on a real
// terminal; the window device (platform/window, a module loaded only when
// wanted) shows it as the VGA's text mode in a window; the page's device
// (platform/web, in the page's build alone) shows it the same way on a web
// page's canvas; the scripted device (platform/scripted) plays keys from a
// queue on a virtual clock for tests. Nothing above the platform can tell
// them apart: the program's entry opens one, which installs itself here.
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
