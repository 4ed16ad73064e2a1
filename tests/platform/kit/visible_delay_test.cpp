/*
 * Checks the countdown of a delay that runs only while the screen can be seen. A test starts it at
 * a given clock value, then feeds it later clock readings with a flag for whether the screen was
 * seen since the previous one. No real time passes, so the results are exact.
 */
#include "platform/kit/visible_delay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace {

constexpr uint64_t START_MS = 5000;

// One wait of the loop: the clock after it, and whether the screen could be
// seen all along.
struct Step {
  // A reading of the clock, not a length: each step counts from the one before it, the first from
  // START_MS.
  uint64_t at_ms;
  bool seen;
};

struct Case {
  const char* name;
  unsigned ms;
  std::vector<Step> steps;
  uint64_t left_after;  // what is still to be seen after the last step
};

// googletest finds this by its name and prints the case's name in place of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class VisibleDelayCases : public testing::TestWithParam<Case> {};

TEST_P(VisibleDelayCases, CountsOnlyTimeTheScreenWasSeen) {
  const Case& c = GetParam();
  VisibleDelay d;
  visible_delay_start(d, c.ms, START_MS);
  for (const Step& s : c.steps) visible_delay_count(d, s.at_ms, s.seen);
  EXPECT_EQ(d.left_ms, c.left_after);
  EXPECT_EQ(visible_delay_over(d), c.left_after == 0);
}

// In HiddenTimeIsNotCounted the first 300 ms count, the next 60000 are skipped and the last 200
// count, leaving 500 of 1000.
INSTANTIATE_TEST_SUITE_P(
    Steps, VisibleDelayCases,
    testing::Values(
        Case{"SeenThroughout", 1000, {{START_MS + 400, true}, {START_MS + 1000, true}}, 0},
        Case{"LateWakeUpEndsIt", 1000, {{START_MS + 1300, true}}, 0},
        Case{"HiddenTimeIsNotCounted",
             1000,
             {{START_MS + 300, true}, {START_MS + 60300, false}, {START_MS + 60500, true}},
             500},
        Case{"AStopInsideAWaitLosesThatWaitOnly",
             1000,
             {{START_MS + 200, true}, {START_MS + 900, false}, {START_MS + 1000, true}},
             700},
        Case{"AClockThatDoesNotMoveCountsNothing", 20, {{START_MS, true}, {START_MS, true}}, 20},
        Case{"NoDelayIsOverAtOnce", 0, {}, 0}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(VisibleDelay, WaitsWhatIsLeftWhileSeenAndWithoutLimitWhileNot) {
  VisibleDelay d;
  visible_delay_start(d, 1000, START_MS);
  EXPECT_EQ(visible_delay_wait_ms(d, true), 1000);
  visible_delay_count(d, START_MS + 250, true);
  EXPECT_EQ(visible_delay_wait_ms(d, true), 750);
  EXPECT_EQ(visible_delay_wait_ms(d, false), -1);
}

// 0xFFFFFFFF doesn't fit a signed 32-bit timeout. Merely converted it would become -1, the value
// that means no limit.
TEST(VisibleDelay, AnEndlessDelayWaitsAtMostTheLongestPollTimeout) {
  VisibleDelay d;
  visible_delay_start(d, 0xFFFFFFFFu, START_MS);
  EXPECT_EQ(visible_delay_wait_ms(d, true), INT32_MAX);
}

}  // namespace
