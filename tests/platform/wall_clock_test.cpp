// The local date and time with the zone's offset from UTC, for the zones the
// TZ variable names.
#include "platform/wall_clock.h"

#include <gtest/gtest.h>

#include <ctime>

#include "support/common/environment.h"

TEST(WallClock, LocalTimeIsUtcMovedByTheZonesOffset) {
  struct Case {
    const char* tz;
    int offset_minutes;
  } cases[] = {
      {"UTC0", 0},
      {"<+0530>-5:30", 330},
      {"<-03>3", -180},
      {"<-0930>9:30", -570},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    ScopedVariable tz("TZ", c.tz);
    time_t before = std::time(nullptr);
    LocalTime now{};
    ASSERT_TRUE(local_time_now(&now));
    time_t after = std::time(nullptr);
    EXPECT_EQ(now.utc_offset_minutes, c.offset_minutes);
    // The same instant in UTC, worked out from the fields given.
    std::tm fields{};
    fields.tm_year = now.year - 1900;
    fields.tm_mon = now.month - 1;
    fields.tm_mday = now.day;
    fields.tm_hour = now.hour;
    fields.tm_min = now.minute;
    fields.tm_sec = now.second;
    time_t instant = timegm(&fields) - c.offset_minutes * 60;
    EXPECT_GE(instant, before);
    EXPECT_LE(instant, after);
  }
  tzset();
}
