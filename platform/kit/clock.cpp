/*
 * Reads the system's clocks and scales them to whole milliseconds or PC ticks, rounding down.
 */
#include "platform/kit/clock.h"

#include <time.h>

uint64_t monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

uint32_t pc_ticks_since_midnight() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  uint64_t ms =
      (static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000u +
      static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  // Multiplying first, in 64 bits, keeps the fraction: noon, 43200000 ms, gives 786520 ticks.
  return static_cast<uint32_t>(ms * 1193180u / 65536u / 1000u);
}
