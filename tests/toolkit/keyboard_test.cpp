/*
 * These tests cover reading keys, waiting or polling for a key of a given set, the beep and the
 * mapping of letter case. Keys, Caps Lock changes, tones and time all come from a scripted device,
 * so each test queues its input first and reads the recorded tones and clock afterwards. Every key
 * read is also kept in toolkit_state.last_key, which the tests check beside the returned value.
 * The sound is off until a test turns it on.
 */
#include "toolkit/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/speaker.h"
#include "support/common/contract.h"
#include "support/toolkit/toolkit_fixture.h"
#include "toolkit/toolkit_state.h"

namespace {

// A key set is an array that ends with 0, so 0 can't be one of its keys.
constexpr KeyCode ENTER_OR_ESC[] = {KEY_ENTER, KEY_ESC, 0};

std::vector<std::pair<unsigned, unsigned>> tones() {
  std::vector<std::pair<unsigned, unsigned>> out;
  for (const ToneRecord& t : scripted_tones()) out.push_back({t.hertz, t.milliseconds});
  return out;
}

constexpr contract::Tone REFUSED = contract::REFUSED_TONE;
const std::vector<std::pair<unsigned, unsigned>> TWO_REJECTIONS = {
    {REFUSED.hertz, REFUSED.milliseconds}, {REFUSED.hertz, REFUSED.milliseconds}};

}  // namespace

class Keyboard : public ToolkitTest {};

TEST_F(Keyboard, ReadKeyGivesExtendedCodesAndKeepsTheLast) {
  EXPECT_EQ(toolkit_state.last_key, 0);
  // 164 and 255 lie above 127 and would come back negative if the key passed through a signed
  // char.
  const KeyCode keys[] = {KEY_F4, KEY_LEFT, KEY_ENTER, KEY_ESC, 164 /* ñ */, 255, KEY_DEL};
  const KeyCode expected[] = {KEY_F4, KEY_LEFT, KEY_ENTER, KEY_ESC, 164, 255, KEY_DEL};
  for (KeyCode k : keys) script_key(k);
  for (KeyCode e : expected) {
    EXPECT_EQ(read_key(), e);
    EXPECT_EQ(toolkit_state.last_key, e);
  }
}

// The result is the key itself when the set holds it, and otherwise 0. A null set counts as an
// empty one.
TEST_F(Keyboard, KeyInSet) {
  constexpr KeyCode ONLY_TERMINATOR[] = {0};
  EXPECT_EQ(key_in_set(KEY_ESC, ENTER_OR_ESC), KEY_ESC);
  EXPECT_EQ(key_in_set(KEY_ENTER, ENTER_OR_ESC), KEY_ENTER);
  EXPECT_EQ(key_in_set(KEY_SPACE, ENTER_OR_ESC), 0);
  EXPECT_EQ(key_in_set(EXTENDED_KEY_BASE + KEY_ENTER, ENTER_OR_ESC),
            0);  // an extended key is not its scan code
  EXPECT_EQ(key_in_set(0, ENTER_OR_ESC), 0);
  EXPECT_EQ(key_in_set(0, ONLY_TERMINATOR), 0);
  EXPECT_EQ(key_in_set(KEY_ENTER, ONLY_TERMINATOR), 0);
  EXPECT_EQ(key_in_set(KEY_ENTER, nullptr), 0);
}

TEST_F(Keyboard, WaitKeyInSetRefusesOtherKeysWithABeep) {
  for (bool sound : {true, false}) {
    scripted_device_install();
    toolkit_state.sound_enabled = sound;
    script_keys({'x', KEY_UP, KEY_ENTER, 'y'});
    EXPECT_EQ(wait_key_in_set(ENTER_OR_ESC), KEY_ENTER);
    EXPECT_EQ(toolkit_state.last_key, KEY_ENTER);
    EXPECT_EQ(script_keys_left(), 1u);  // the key after the accepted one stays
    EXPECT_EQ(tones(), sound ? TWO_REJECTIONS : decltype(tones()){});
    // A tone holds the program while it sounds, so the two refusals move the scripted clock on by
    // two tone lengths, and with the sound off it stands still.
    EXPECT_EQ(scripted_clock_ms(), sound ? 2 * REFUSED.milliseconds : 0u);
  }
}

// Refused keys come in bursts, each a run of keys typed ahead or pasted and
// then Enter, with the time that passes after it: the tones a burst may hold
// the program for add up to about a second, and a pause pays them back.
TEST_F(Keyboard, RefusedBurstsHoldTheProgramForAboutASecondOfTones) {
  struct Burst {
    int refused;
    unsigned pause_ms;  // after it
  };
  // A full budget allows ten tones. After a burst has spent it, a pause of 300 ms pays back two
  // tones, making 12, and one of 1100 ms pays back all ten, making 20. Single keys 200 ms apart
  // never run it down, so all 40 sound.
  struct Case {
    const char* what;
    uint32_t clock_ticks;  // at the start
    std::vector<Burst> bursts;
    size_t tones;
  } cases[] = {
      {"ten keys: a tone each", 0, {{10, 0}}, 10},
      {"eleven: the last is silent", 0, {{11, 0}}, 10},
      {"a pasted hundred: ten tones", 0, {{100, 0}}, 10},
      {"a burst, a short pause, a burst", 0, {{100, 300}, {100, 0}}, 12},
      {"a burst, a second's pause, a burst", 0, {{100, 1100}, {100, 0}}, 20},
      {"the pause across midnight", BIOS_TICKS_PER_DAY - 30, {{100, 1100}, {100, 0}}, 20},
      {"one key at a time, paced", 0, std::vector<Burst>(40, {1, 200}), 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scripted_device_install();
    // Starts every case with the sound on and nothing carried over from the tones of the case
    // before.
    toolkit_state = ToolkitState{0, true, 0};
    if (c.clock_ticks) scripted_set_ticks(c.clock_ticks);
    for (const Burst& b : c.bursts) {
      // Time is taken for each burst alone, so the pauses between bursts don't count towards the
      // limit of a second.
      uint64_t start = scripted_clock_ms();
      for (int i = 0; i < b.refused; ++i) script_key('x');
      script_key(KEY_ENTER);
      EXPECT_EQ(wait_key_in_set(ENTER_OR_ESC), KEY_ENTER);  // every key read, in order
      EXPECT_EQ(script_keys_left(), 0u);
      EXPECT_LE(scripted_clock_ms() - start, 1000u) << "held for longer than a second";
      delay_ms(b.pause_ms);
    }
    EXPECT_EQ(scripted_tones().size(), c.tones);
    EXPECT_EQ(refusals(), static_cast<int>(c.tones));
  }
}

// With the sound off nothing is taken from the budget.
TEST_F(Keyboard, RefusedKeysWithTheSoundOffLeaveTheBudgetWhole) {
  for (int i = 0; i < 100; ++i) script_key('x');
  script_key(KEY_ENTER);
  EXPECT_EQ(wait_key_in_set(ENTER_OR_ESC), KEY_ENTER);
  // The hundred keys before this were refused in silence. Had they been charged to the budget,
  // fewer than ten tones would be left for the next hundred.
  toolkit_state.sound_enabled = true;
  for (int i = 0; i < 100; ++i) script_key(KEY_UP);
  script_key(KEY_ESC);
  EXPECT_EQ(wait_key_in_set(ENTER_OR_ESC), KEY_ESC);
  EXPECT_EQ(scripted_tones().size(), 10u);
}

TEST_F(Keyboard, WaitKeyInSetOnAnEmptySetNeverReturns) {
  constexpr KeyCode ONLY_TERMINATOR[] = {0};
  script_keys({KEY_ENTER, KEY_ESC, 'a'});
  // No key can be accepted, so the wait ends only when the script runs out and the device throws.
  // last_key is then 'a', which shows that all three keys were read and refused.
  EXPECT_THROW(wait_key_in_set(ONLY_TERMINATOR), ScriptExhausted);
  EXPECT_EQ(toolkit_state.last_key, 'a');
}

// A result of 0 means either that no key was waiting or that one was read and refused. Only the
// second changes last_key and, with the sound on, beeps.
TEST_F(Keyboard, PollKeyInSet) {
  toolkit_state.sound_enabled = true;
  toolkit_state.last_key = 'q';
  EXPECT_EQ(poll_key_in_set(ENTER_OR_ESC), 0);  // nothing waiting: nothing read
  EXPECT_EQ(toolkit_state.last_key, 'q');
  EXPECT_TRUE(scripted_tones().empty());

  script_keys({KEY_PGDN, KEY_ESC});
  EXPECT_EQ(poll_key_in_set(ENTER_OR_ESC), 0);  // refused, but read
  EXPECT_EQ(toolkit_state.last_key, KEY_PGDN);
  EXPECT_EQ(scripted_tones().size(), 1u);
  EXPECT_EQ(refusals(), 1);
  EXPECT_EQ(poll_key_in_set(ENTER_OR_ESC), KEY_ESC);
  EXPECT_EQ(toolkit_state.last_key, KEY_ESC);
  EXPECT_EQ(script_keys_left(), 0u);
}

TEST_F(Keyboard, CapsLockFollowsTheShiftState) {
  EXPECT_FALSE(caps_lock_active());
  // Caps Lock changes are queued in order with the keys, so each takes effect when the reading
  // gets to it: on by the time 'a' is read, off again by 'b'.
  script_caps_lock_change(true);
  script_key('a');
  script_caps_lock_change(false);
  script_key('b');
  read_key();
  EXPECT_TRUE(caps_lock_active());
  read_key();
  EXPECT_FALSE(caps_lock_active());
}

TEST_F(Keyboard, BeepSoundsOnlyWhenSoundIsOn) {
  EXPECT_FALSE(beep(100, 1.0));
  EXPECT_TRUE(scripted_tones().empty());
  EXPECT_EQ(scripted_clock_ms(), 0u);

  toolkit_state.sound_enabled = true;
  // Seconds become whole milliseconds by cutting off the fraction, so 0.0999 gives 99. Negative
  // times give 0 and times too long for 32 bits give the largest value, 4294967295. A tone of 0 ms
  // is still recorded.
  const struct {
    double seconds;
    unsigned ms;
  } cases[] = {{1.0, 1000}, {0.1, 100}, {0.0999, 99}, {0.0, 0}, {-1.0, 0}, {1e30, 4294967295u}};
  for (const auto& c : cases) {
    scripted_clear_tones();
    EXPECT_TRUE(beep(440, c.seconds)) << c.seconds;
    ASSERT_EQ(scripted_tones().size(), 1u) << c.seconds;
    EXPECT_EQ(scripted_tones()[0].hertz, 440u);
    EXPECT_EQ(scripted_tones()[0].milliseconds, c.ms) << c.seconds;
  }
}

TEST_F(Keyboard, CaseMaps) {
  // Each pair: a small letter and what upper-casing gives.
  const char* const UPPER_PAIRS[] = {"üÜ", "éÉ", "âA", "äÄ", "àA", "åÅ", "çÇ", "êE",
                                     "ëE", "èE", "ïI", "îI", "ìI", "æÆ", "ôO", "öÖ",
                                     "òO", "ûU", "ùU", "áA", "íI", "óO", "úU", "ñÑ"};
  const char* const LOWER_PAIRS[] = {"Çç", "Ää", "Åå", "Éé", "Ææ", "Öö", "Üü", "Ññ"};
  int upper[256], lower[256];
  // The expected tables start with every code mapped to itself, then the ASCII letters and the
  // accented pairs are written over that. The final loop thus also checks that digits, signs and
  // line-drawing characters stay as they are.
  for (int c = 0; c < 256; ++c) upper[c] = lower[c] = c;
  for (int c = 'a'; c <= 'z'; ++c) {
    upper[c] = c - 32;
    lower[c - 32] = c;
  }
  for (const char* p : UPPER_PAIRS) {
    std::string pair = cp437(p);
    // The bytes are made unsigned because a letter above 127 could otherwise give a negative
    // index. The pair "ñÑ", for instance, sets upper[164] to 165.
    upper[static_cast<unsigned char>(pair[0])] = static_cast<unsigned char>(pair[1]);
  }
  for (const char* p : LOWER_PAIRS) {
    std::string pair = cp437(p);
    lower[static_cast<unsigned char>(pair[0])] = static_cast<unsigned char>(pair[1]);
  }
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(to_upper_cp437(c), upper[c]) << c;
    EXPECT_EQ(to_lower_cp437(c), lower[c]) << c;
  }
  // Only the low 8 bits count, so a signed char of a letter above 127 works.
  EXPECT_EQ(to_upper_cp437(256 + 'a'), 'A');
  // As a signed char ñ is -92, whose low 8 bits are 164 again, and its capital is 165.
  EXPECT_EQ(to_upper_cp437(static_cast<signed char>(cp437("ñ")[0])), 165);
  // Code page 437 has no capital ÿ, so 152 maps to itself.
  EXPECT_EQ(to_upper_cp437(cp437("ÿ")[0] & 0xFF), 152);
  // Not inverses: á upper-cases to A, which lower-cases to a.
  EXPECT_EQ(to_lower_cp437(to_upper_cp437(160)), 'a');
}
