// A device for tests: keys come from a queue, time is a virtual clock that
// moves only when the program waits (the PC clock runs with it), tones are
// recorded, Caps Lock is set by the test. A read that needs a key the script
// does not hold throws ScriptExhausted, so a test fails at once instead of
// hanging.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <vector>

struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ToneRecord {
  unsigned hertz;
  unsigned milliseconds;
  uint64_t started_at_ms;  // virtual clock
};

// Queue entries beyond key codes: Caps Lock changes when the program reaches them.
inline constexpr int SCRIPT_CAPS_ON = 0x10001;
inline constexpr int SCRIPT_CAPS_OFF = 0x10002;

// Installs the scripted device with an empty script, clock at 0, Caps Lock
// off, no tones, no hooks, and resets the screen model.
void scripted_device_install();

void script_key(int code);
void script_keys(std::initializer_list<int> codes);
void script_text(const char* cp437_text);  // one key per byte
void script_caps_lock_change(bool on);     // queued, applied in order with the keys
size_t script_keys_left();
void script_clear();

const std::vector<ToneRecord>& scripted_tones();
void scripted_clear_tones();
uint64_t scripted_clock_ms();
bool scripted_full_screen();
int scripted_present_count();  // how often the screen was brought up to date
// The PC clock now; from here on it runs with the virtual clock.
void scripted_set_ticks(uint32_t ticks);

// Called when the program waits for the given milliseconds, after the clock
// has moved: a test can read the screen here (the number shown) and queue keys.
void scripted_on_delay(std::function<void(unsigned)> hook);
// Called when a key is needed and none is queued; returns true if it queued more.
void scripted_on_starved(std::function<bool()> hook);
// Called when the program has the screen shown and signals answered without
// waiting (before and during file work): a test can read the screen there.
void scripted_on_service(std::function<void()> hook);
