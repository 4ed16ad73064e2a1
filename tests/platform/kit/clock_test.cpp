/*
 * Checks the millisecond clock against a real sleep and the tick count against the system's local
 * time.
 */
#include "platform/kit/clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <thread>

namespace {

TEST(Clock, TheMonotonicClockCountsMilliseconds) {
  uint64_t before = monotonic_ms();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  uint64_t passed = monotonic_ms() - before;
  // The upper limit is loose enough for a busy machine, yet a count in microseconds would exceed
  // it.
  EXPECT_GE(passed, 30u);
  EXPECT_LT(passed, 5000u);
}

// 1193180 / 65536 ticks a second: 1573040 in a day.
TEST(Clock, ThePcClockCountsTicksOfTheLocalDay) {
  uint32_t ticks = pc_ticks_since_midnight();
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  // Around midnight one reading could belong to the old day and the other to the new.
  if (seconds < 2) GTEST_SKIP() << "the day turned between the two readings";
  EXPECT_LT(ticks, 1573041u);
  // About two seconds of ticks are allowed either way.
  EXPECT_NEAR(ticks, seconds * 1193180.0 / 65536.0, 2 * 18.3);
}

}  // namespace
