// The waits of the Device record (platform/device.h), written once for the
// real devices. Each shows the model before it waits (present-before-wait), so what
// the user sees is never behind what the program did; a key is handed over
// only while the screen can be seen (keys typed while a notice stands in for
// it wait in the queue); a delay counts only time the screen was seen
// (visible_delay.h).
//
// A device fills in the hooks with its own functions; kit_device.h calls
// these for its Device record's read_key, key_waiting and delay_ms.
#pragma once

#include <cstdint>

#include "platform/kit/key_queue.h"

struct DeviceWaits {
  KeyQueue* keys;
  // Brings what is shown up to date: the model, or the notice standing in for it.
  void (*present)();
  // Waits up to timeout_ms (-1: no limit) for input or a signal, puts the keys
  // the input brings into *keys and acts on the signals noted. May return
  // sooner, having brought nothing.
  void (*pump)(int timeout_ms);
  // The screen can be seen now (not while a notice stands in for it).
  bool (*screen_seen)();
  // Grows by one each time the program is stopped and continued.
  unsigned (*stops)();
  uint64_t (*now_ms)();  // a monotonic clock
};

// A key is waiting and may be handed over now.
bool device_waits_key_ready(const DeviceWaits& w);
// Presents, then waits until a key may be handed over, and takes it out.
int device_waits_read_key(const DeviceWaits& w);
// True at once when a key is ready; otherwise presents and waits up to
// timeout_ms (-1: until input or a signal comes) for one.
bool device_waits_key_waiting(const DeviceWaits& w, int timeout_ms);
// Presents, then waits until ms milliseconds of the screen being seen have
// passed, taking keys and signals meanwhile.
void device_waits_delay(const DeviceWaits& w, unsigned ms);
