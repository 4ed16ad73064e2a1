#include "platform/vga/tone_wave.h"

namespace {
constexpr size_t SAMPLES_PER_MS = TONE_SAMPLE_RATE / 1000;
constexpr size_t RAMP_SAMPLES = TONE_RAMP_MS * SAMPLES_PER_MS;
}  // namespace

size_t tone_sample_count(unsigned milliseconds) {
  return static_cast<size_t>(milliseconds) * SAMPLES_PER_MS;
}

void tone_fill(unsigned hertz, unsigned milliseconds, int16_t* out) {
  size_t count = tone_sample_count(milliseconds);
  size_t ramp = count / 2 < RAMP_SAMPLES ? count / 2 : RAMP_SAMPLES;
  for (size_t i = 0; i < count; ++i) {
    // High in the first half of each period, low in the second, counted
    // exactly so that the period never drifts.
    uint64_t phase = static_cast<uint64_t>(i) * hertz * 2 / TONE_SAMPLE_RATE;
    int level = phase % 2 == 0 ? TONE_AMPLITUDE : -TONE_AMPLITUDE;
    size_t edge = i < count - 1 - i ? i : count - 1 - i;  // distance to the nearer end
    if (edge < ramp)
      level = static_cast<int>(level * static_cast<int64_t>(edge) / static_cast<int64_t>(ramp));
    out[i] = static_cast<int16_t>(level);
  }
}
