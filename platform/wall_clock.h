// The date and time of day as the user's clock shows them, with the offset
// of the local time zone from UTC.
#pragma once

#include <cstdint>

struct LocalTime {
  int year, month, day;  // month and day from 1
  int hour, minute, second;
  int utc_offset_minutes;  // east of Greenwich positive
};

// Now, in the time zone of the process (TZ, else the system's); false when
// the clock can't be read.
bool local_time_now(LocalTime* out);

// The instant `seconds` after 1970-01-01T00:00:00Z in that zone; false when
// the year doesn't fit.
bool local_time_at(int64_t seconds, LocalTime* out);
