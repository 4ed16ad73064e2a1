// What SDL's disk audio driver (SDL_AUDIODRIVER=disk) writes in place of the
// sound card: the samples the program played, 16-bit mono, one after another.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/common/contract.h"

// The rate the program opens the card at: 48000 samples a second.
inline constexpr size_t DISK_AUDIO_SAMPLES_PER_MS = 48;

// The samples in the file the driver wrote (none when there is no file).
std::vector<int16_t> disk_audio_samples(const std::string& path);

// The stretch of the samples between the first and the last sounding one,
// and how often the wave's sign changes along it: a square wave of f hertz
// changes 2f times a second.
struct DiskSound {
  size_t first = 0, length = 0;
  size_t half_periods = 0;
};

DiskSound sound_in(const std::vector<int16_t>& samples);

// Whether the samples hold one tone of that pitch (its half periods
// counted), as long as the tone less the ramps' silent end samples.
::testing::AssertionResult holds_one_tone(const std::vector<int16_t>& samples, contract::Tone tone);
