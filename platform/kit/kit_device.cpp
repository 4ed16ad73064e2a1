/*
 * Passes key reads, key tests and delays to the bound device, so kit_device_bind must come first;
 * the record is kept by pointer and must outlive its use.
 */
#include "platform/kit/kit_device.h"

#include <cstdint>

namespace {

const KitDevice* bound = nullptr;
bool tone_pending = false;
unsigned tone_hertz = 0;

}  // namespace

void kit_device_bind(const KitDevice* device) {
  bound = device;
  tone_pending = false;
}

int kit_read_key() {
  return device_waits_read_key(bound->waits);
}

bool kit_key_waiting() {
  return device_waits_key_waiting(bound->waits, bound->key_poll_ms());
}

void kit_tone_start(unsigned hertz) {
  tone_pending = true;
  tone_hertz = hertz;
}

void kit_tone_stop() {
  tone_pending = false;
}

void kit_delay(unsigned milliseconds) {
  const DeviceWaits& w = bound->waits;
  w.present();  // the screen first, then the tone that goes with it
  uint64_t asked = w.now_ms();
  if (tone_pending) {
    // Cleared first, so one start sounds in one delay only.
    tone_pending = false;
    bound->sound_tone(tone_hertz, milliseconds);
  }
  uint64_t spent = w.now_ms() - asked;
  // If 30 of 100 ms are spent, 70 remain; 0 prevents unsigned wraparound when more was spent.
  device_waits_delay(w, spent < milliseconds ? milliseconds - static_cast<unsigned>(spent) : 0);
}
