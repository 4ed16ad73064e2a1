// The local date and time with the zone's offset from UTC, for the zones the
// TZ variable names.
#include "platform/wall_clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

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

// Instants at the edges: the epoch west of UTC is still 1969 there, and the
// clock may be past the year 9999.
TEST(WallClock, AnInstantIsTakenInTheZoneWhateverItsYear) {
  struct Case {
    const char* tz;
    int64_t seconds;
    LocalTime expected;
  } cases[] = {
      {"<-05>5", 0, {1969, 12, 31, 19, 0, 0, -300}},
      {"UTC0", 0, {1970, 1, 1, 0, 0, 0, 0}},
      {"<+0530>-5:30", -1, {1970, 1, 1, 5, 29, 59, 330}},
      {"UTC0", 253402300800, {10000, 1, 1, 0, 0, 0, 0}},
      {"<+24>-24", 0, {1970, 1, 2, 0, 0, 0, 1440}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tz) + " " + std::to_string(c.seconds));
    ScopedVariable tz("TZ", c.tz);
    LocalTime t{};
    ASSERT_TRUE(local_time_at(c.seconds, &t));
    const LocalTime& e = c.expected;
    EXPECT_EQ(std::vector<int>(
                  {t.year, t.month, t.day, t.hour, t.minute, t.second, t.utc_offset_minutes}),
              std::vector<int>(
                  {e.year, e.month, e.day, e.hour, e.minute, e.second, e.utc_offset_minutes}));
  }
  tzset();
}
