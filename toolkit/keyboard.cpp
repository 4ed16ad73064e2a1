#include "toolkit/keyboard.h"

#include <climits>

#include "platform/bios.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"

namespace {

// Accented letters without a capital in the code page fall to the plain one: 160 gives 65, while
// 164 has its own capital, 165. Lowering therefore doesn't always undo raising.
constexpr auto make_upper_map() {
  struct Map {
    uint8_t m[256];
  } r{};
  for (int i = 0; i < 256; ++i) r.m[i] = static_cast<uint8_t>(i);
  for (int c = 'a'; c <= 'z'; ++c) r.m[c] = static_cast<uint8_t>(c - 'a' + 'A');
  constexpr uint8_t PAIRS[][2] = {
      {129, 154}, {130, 144}, {131, 65}, {132, 142}, {133, 65}, {134, 143}, {135, 128}, {136, 69},
      {137, 69},  {138, 69},  {139, 73}, {140, 73},  {141, 73}, {145, 146}, {147, 79},  {148, 153},
      {149, 79},  {150, 85},  {151, 85}, {160, 65},  {161, 73}, {162, 79},  {163, 85},  {164, 165}};
  for (const auto& p : PAIRS) r.m[p[0]] = p[1];
  return r;
}

constexpr auto make_lower_map() {
  struct Map {
    uint8_t m[256];
  } r{};
  for (int i = 0; i < 256; ++i) r.m[i] = static_cast<uint8_t>(i);
  for (int c = 'A'; c <= 'Z'; ++c) r.m[c] = static_cast<uint8_t>(c - 'A' + 'a');
  constexpr uint8_t PAIRS[][2] = {{128, 135}, {142, 132}, {143, 134}, {144, 130},
                                  {146, 145}, {153, 148}, {154, 129}, {165, 164}};
  for (const auto& p : PAIRS) r.m[p[0]] = p[1];
  return r;
}

constexpr auto UPPER = make_upper_map();
constexpr auto LOWER = make_lower_map();

// Refused keys share a budget of tone time, so that a burst of them (typed
// ahead or pasted) holds the program for about a second at most: the rest of
// the burst is refused silently. Time passing between their tones pays back
// what they took.
constexpr uint32_t REJECT_TONE_BUDGET_MS = 1000;
constexpr uint32_t REJECT_TONE_MS = static_cast<uint32_t>(REJECT_TONE_SECONDS * 1000);

uint32_t ticks_between(uint32_t then, uint32_t now) {
  return now >= then ? now - then : now + BIOS_TICKS_PER_DAY - then;  // midnight came between
}

}  // namespace

// The console gives an extended key in two reads, 0 and then its scan code,
// as the PC's did: the key's code joins them.
KeyCode read_key() {
  int c1 = keyboard_read_char();
  KeyCode code = static_cast<KeyCode>(c1 != 0 ? c1 : EXTENDED_KEY_BASE + keyboard_read_char());
  toolkit_state.last_key = code;
  return code;
}

// Since 0 ends the set and also means "not found", code 0 can't be a member. A null or empty set
// matches nothing, so wait_key_in_set would never return with one.
KeyCode key_in_set(KeyCode code, KeySet set) {
  if (!set) return 0;
  for (; *set; ++set)
    if (*set == code) return code;
  return 0;
}

KeyCode wait_key_in_set(KeySet set) {
  for (;;) {
    KeyCode k = read_key();
    if (key_in_set(k, set)) return k;
    beep_reject();
  }
}

// Returns 0 both when no key waits and when one was read and refused.
KeyCode poll_key_in_set(KeySet set) {
  if (!keyboard_key_waiting()) return 0;
  KeyCode k = read_key();
  if (key_in_set(k, set)) return k;
  beep_reject();
  return 0;
}

bool caps_lock_active() {
  return (bios_shift_state() & SHIFT_STATE_CAPS_LOCK) != 0;
}

bool beep(uint16_t frequency, double seconds) {
  if (!toolkit_state.sound_enabled) return false;
  double ms = seconds * 1000.0;  // truncated toward zero below
  // The negated test also sends NaN to 0, and the upper clamp avoids an out-of-range conversion,
  // which is undefined.
  unsigned wait = !(ms > 0) ? 0 : ms >= UINT_MAX ? UINT_MAX : static_cast<unsigned>(ms);
  speaker_tone_start(frequency);
  delay_ms(wait);
  speaker_tone_stop();
  return true;
}

void beep_reject() {
  if (!toolkit_state.sound_enabled) return;
  uint32_t& owed = toolkit_state.reject_tone_owed_ms;
  uint32_t now = bios_clock_ticks();
  uint64_t repaid = bios_ticks_to_ms(ticks_between(toolkit_state.reject_tone_counted_at, now));
  owed = repaid >= owed ? 0 : owed - static_cast<uint32_t>(repaid);
  toolkit_state.reject_tone_counted_at = now;
  // At 100 ms a tone, ten fit in a burst without pauses; the eleventh would make 1100 and stays
  // silent.
  if (owed + REJECT_TONE_MS > REJECT_TONE_BUDGET_MS) return;
  beep(REJECT_TONE_HZ, REJECT_TONE_SECONDS);
  owed += REJECT_TONE_MS;
  // The tone's own time pays nothing back.
  toolkit_state.reject_tone_counted_at = bios_clock_ticks();
}

// The mask lets a negative char index the table: -92 becomes 164 and gives 165.
int to_upper_cp437(int c) {
  return UPPER.m[c & 0xFF];
}
int to_lower_cp437(int c) {
  return LOWER.m[c & 0xFF];
}
