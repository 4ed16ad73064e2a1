/*
 * Reads raw recorded sound and decides whether it is one expected tone. The bytes become samples,
 * sound_in measures the stretch that sounds and its sign changes, and holds_one_tone compares both
 * with the length and pitch asked for.
 */
#include "support/e2e/disk_audio.h"

#include "support/common/temp_folder.h"

std::vector<int16_t> disk_audio_samples(const std::string& path) {
  std::string bytes = read_file(path);
  // Two bytes make a sample, low byte first: 0x34 0x12 is 0x1234. An odd last byte is dropped.
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  return samples;
}

DiskSound sound_in(const std::vector<int16_t>& s) {
  DiskSound out;
  // first at s.size() means that nothing has sounded yet; silence or no samples give a DiskSound
  // of zeros.
  size_t first = s.size(), last = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] != 0) {
      if (first == s.size()) first = i;
      last = i;
    }
  if (first == s.size()) return out;
  out.first = first;
  out.length = last - first + 1;
  int sign = 0;
  for (size_t i = first; i <= last; ++i) {
    int now = s[i] > 0 ? 1 : s[i] < 0 ? -1 : 0;
    // Zeros between signs are passed over: 5, 0, -5 is two half periods, and 5, 0, 5 is one.
    if (now != 0 && now != sign) ++out.half_periods;
    if (now != 0) sign = now;
  }
  return out;
}

::testing::AssertionResult holds_one_tone(const std::vector<int16_t>& samples,
                                          contract::Tone tone) {
  constexpr size_t RAMP_ENDS = 4;  // samples the fades leave silent, at most
  DiskSound sound = sound_in(samples);
  size_t length = tone.milliseconds * DISK_AUDIO_SAMPLES_PER_MS;
  // For 50 Hz over 100 ms this is 2 * 50 * 100 / 1000 = 10 half periods, in 4800 samples; lengths
  // from 4796 to 4804 pass, but the half periods must match exactly.
  size_t half_periods = 2u * tone.hertz * tone.milliseconds / 1000u;
  if (sound.length + RAMP_ENDS < length || sound.length > length + RAMP_ENDS)
    return ::testing::AssertionFailure() << sound.length << " samples sound, not about " << length;
  if (sound.half_periods != half_periods)
    return ::testing::AssertionFailure() << sound.half_periods << " half periods, not the "
                                         << half_periods << " of " << tone.hertz << " Hz";
  return ::testing::AssertionSuccess();
}
