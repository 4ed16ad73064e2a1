/*
 * Turns seconds since the epoch into local calendar fields through the C library; the current time
 * is read first, then takes the same conversion.
 */
#include "platform/wall_clock.h"

#include <time.h>

namespace {
constexpr int FIRST_YEAR = 1900;
constexpr int SECONDS_PER_MINUTE = 60;
}  // namespace

bool local_time_now(LocalTime* out) {
  timespec now{};
  return clock_gettime(CLOCK_REALTIME, &now) == 0 && local_time_at(now.tv_sec, out);
}

bool local_time_at(int64_t seconds, LocalTime* out) {
  auto instant = static_cast<time_t>(seconds);
  // localtime_r need not read TZ itself, so this makes a changed zone count.
  tzset();
  tm local{};
  if (!localtime_r(&instant, &local)) return false;
  *out = LocalTime{local.tm_year + FIRST_YEAR,
                   local.tm_mon + 1,
                   local.tm_mday,
                   local.tm_hour,
                   local.tm_min,
                   local.tm_sec,
                   static_cast<int>(local.tm_gmtoff / SECONDS_PER_MINUTE)};
  return true;
}
