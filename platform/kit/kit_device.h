// Five of the Device record's functions, written once for the real devices
// (the terminal, the window, the page): read_key, key_waiting, tone_start, tone_stop
// and delay_ms. A device describes how it waits (device_waits.h), how long
// its key-waiting test may wait and how it sounds a tone, binds that when it
// opens, and puts these functions in its Device record.
//
// A tone goes with the wait that follows it, as a PC program starts the
// speaker, waits, then stops it: tone_start only notes the pitch, and the
// next delay shows the screen, sounds the tone for the delay's length, then
// waits what is left of the delay (the time the device took to start the
// tone is part of it). A tone stopped before any delay is not sounded.
#pragma once

#include "platform/kit/device_waits.h"

struct KitDevice {
  DeviceWaits waits;
  // How long key_waiting waits for a key before it answers no; -1: until
  // input or a signal comes.
  int (*key_poll_ms)();
  // Sounds a tone of that length, starting now, without waiting for its end.
  void (*sound_tone)(unsigned hertz, unsigned milliseconds);
};

// The device that the functions below serve from now on, no tone pending.
void kit_device_bind(const KitDevice* device);

int kit_read_key();
bool kit_key_waiting();
void kit_tone_start(unsigned hertz);
void kit_tone_stop();
void kit_delay(unsigned milliseconds);
