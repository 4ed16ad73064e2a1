/*
 * Builds the key read, key test and delay from the device's hooks, looking again after each pump
 * because it may have brought nothing.
 */
#include "platform/kit/device_waits.h"

#include "platform/kit/visible_delay.h"

bool device_waits_key_ready(const DeviceWaits& w) {
  return !key_queue_empty(*w.keys) && w.screen_seen();
}

int device_waits_read_key(const DeviceWaits& w) {
  w.present();
  while (!device_waits_key_ready(w)) w.pump(-1);
  return key_queue_pop(*w.keys);
}

bool device_waits_key_waiting(const DeviceWaits& w, int timeout_ms) {
  if (device_waits_key_ready(w)) return true;
  w.present();
  // Pumps once, so the answer may be no before timeout_ms has passed.
  w.pump(timeout_ms);
  return device_waits_key_ready(w);
}

void device_waits_delay(const DeviceWaits& w, unsigned ms) {
  w.present();
  VisibleDelay d;
  visible_delay_start(d, ms, w.now_ms());
  while (!visible_delay_over(d)) {
    // Sampled before the pump, which may change both: a stretch with a stop in it doesn't count.
    bool seen = w.screen_seen();
    unsigned stops = w.stops();
    w.pump(visible_delay_wait_ms(d, seen));
    visible_delay_count(d, w.now_ms(), seen && stops == w.stops());
  }
}
