// A delay that counts only the time the screen could be seen, so that a
// number shown for a second is seen for a second: time while the program is
// stopped, or while its screen doesn't fit (and a notice stands in for it),
// doesn't use the delay up. A device runs it in its wait loop:
//
//   VisibleDelay d;
//   visible_delay_start(d, ms, now_ms());
//   while (!visible_delay_over(d)) {
//     bool seen = <the screen can be seen now>;
//     wait_for_events(visible_delay_wait_ms(d, seen));
//     visible_delay_count(d, now_ms(), seen && <it still could, throughout>);
//   }
//
// device_waits.h has that loop written once for the real devices.
#pragma once

#include <cstdint>

struct VisibleDelay {
  uint64_t left_ms;  // still to be seen
  uint64_t last_ms;  // when time was last counted
};

void visible_delay_start(VisibleDelay& d, unsigned ms, uint64_t now_ms);
// How long the next wait may last: what is left while the screen is seen, no
// limit (-1) while it isn't, since then only an event can change anything.
int visible_delay_wait_ms(const VisibleDelay& d, bool seen);
// Counts the time since the last count when the screen was seen all along;
// otherwise that time is not counted.
void visible_delay_count(VisibleDelay& d, uint64_t now_ms, bool seen_throughout);
bool visible_delay_over(const VisibleDelay& d);
