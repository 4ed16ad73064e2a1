// The PC speaker's tone as samples: a square wave at the exact frequency for
// exactly its length, faded in and out over a few milliseconds so that it
// doesn't click, at a moderate volume.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int TONE_SAMPLE_RATE = 48000;  // a whole number of samples per ms
inline constexpr int TONE_RAMP_MS = 4;
inline constexpr int16_t TONE_AMPLITUDE = 6000;  // about a fifth of full scale

// Samples a tone of hertz for milliseconds takes at TONE_SAMPLE_RATE.
size_t tone_sample_count(unsigned milliseconds);

// Fills out (tone_sample_count(milliseconds) mono samples) with the tone.
void tone_fill(unsigned hertz, unsigned milliseconds, int16_t* out);
