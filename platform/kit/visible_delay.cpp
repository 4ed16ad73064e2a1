/*
 * Counts a delay down, taking off only the stretches its caller reports as seen.
 */
#include "platform/kit/visible_delay.h"

#include <climits>

void visible_delay_start(VisibleDelay& d, unsigned ms, uint64_t now_ms) {
  d.left_ms = ms;
  d.last_ms = now_ms;
}

int visible_delay_wait_ms(const VisibleDelay& d, bool seen) {
  if (!seen) return -1;
  return d.left_ms > INT_MAX ? INT_MAX : static_cast<int>(d.left_ms);
}

void visible_delay_count(VisibleDelay& d, uint64_t now_ms, bool seen_throughout) {
  uint64_t passed = now_ms > d.last_ms ? now_ms - d.last_ms : 0;
  // Moves on even when unseen, so that time isn't charged to the next stretch.
  d.last_ms = now_ms;
  // Capped: 30 passed with 20 left gives 0.
  if (seen_throughout) d.left_ms -= passed < d.left_ms ? passed : d.left_ms;
}

bool visible_delay_over(const VisibleDelay& d) {
  return d.left_ms == 0;
}
