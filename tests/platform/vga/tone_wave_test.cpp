/*
 * Renders whole tones into memory and checks them sample by sample. Each case sizes a buffer with
 * tone_sample_count, lets tone_fill write it, then tests sign, level and fades against positions
 * worked out from the sample rate. A separate test bounds the peak level.
 */
#include "platform/vga/tone_wave.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct ToneCase {
  const char* name;
  unsigned hertz, ms;
};

class ToneWave : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneWave, IsASquareWaveOfExactPeriodLengthAndRamp) {
  const ToneCase& c = GetParam();
  size_t count = tone_sample_count(c.ms);
  ASSERT_EQ(count, static_cast<size_t>(c.ms) * TONE_SAMPLE_RATE / 1000);
  std::vector<int16_t> s(count);
  tone_fill(c.hertz, c.ms, s.data());

  const size_t period = TONE_SAMPLE_RATE / c.hertz;
  const size_t ramp = TONE_RAMP_MS * TONE_SAMPLE_RATE / 1000;
  // The sign changes every half period, the first half high, and the tone
  // holds a whole number of periods.
  size_t changes = 0;
  int last_sign = 0;
  for (size_t i = 0; i < count; ++i) {
    // Silent samples have no sign: s[0] is 0 inside a high half and would fail the check below.
    if (s[i] == 0) continue;
    bool high = (i / (period / 2)) % 2 == 0;
    ASSERT_EQ(s[i] > 0, high) << "sample " << i;
    int sign = s[i] > 0 ? 1 : -1;
    if (last_sign != 0 && sign != last_sign) ++changes;
    last_sign = sign;
  }
  // 50 Hz for 100 ms is 5 periods, so 10 halves with 9 changes between them; 100 Hz for 1000 ms
  // gives 199.
  EXPECT_EQ(changes, 2 * count / period - 1);
  // Full level between the ramps; rising from silence and falling to it.
  for (size_t i = ramp; i + ramp < count; ++i) ASSERT_EQ(std::abs(s[i]), TONE_AMPLITUDE) << i;
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(s[count - 1], 0);
  for (size_t i = 1; i < ramp; ++i) {
    ASSERT_GE(std::abs(s[i]), std::abs(s[i - 1])) << "fade in at " << i;
    // Mirrors the fade in from the end: i = 1 compares the last sample but one with the last.
    ASSERT_GE(std::abs(s[count - 1 - i]), std::abs(s[count - i])) << "fade out at " << i;
  }
  // Halfway up the ramp the level must still be under 60% of full, which an abrupt start would
  // fail.
  EXPECT_LT(std::abs(s[ramp / 2]), TONE_AMPLITUDE * 6 / 10);
}

INSTANTIATE_TEST_SUITE_P(Tones, ToneWave,
                         ::testing::Values(ToneCase{"RefusedKey50HzFor100ms", 50, 100},
                                           ToneCase{"Notice100HzFor1000ms", 100, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToneWaveVolume, IsModerate) {
  EXPECT_GE(TONE_AMPLITUDE, 32767 / 10);
  EXPECT_LE(TONE_AMPLITUDE, 32767 / 4);
}

}  // namespace
