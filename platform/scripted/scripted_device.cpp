/*
 * Fills a Device table with functions that work on one shared ScriptState, which the test feeds
 * and reads through the script_ and scripted_ functions. Caps Lock changes travel in the key queue
 * and are taken off before a read or a poll looks for a key. When the queue is empty, a read turns
 * to on_starved at once, a poll only after IDLE_POLLS_LIMIT tries in a row; if that queues
 * nothing, ScriptExhausted is thrown. scripted_device_install must come before the script and the
 * hooks, since it wipes them.
 */
#include "platform/scripted/scripted_device.h"

#include <deque>
#include <string>

#include "platform/bios.h"
#include "platform/device.h"
#include "platform/screen_model.h"

namespace {

// A prompt that polls finds no key this many times in a row (each poll moves
// the clock 10 ms) before the script is taken as exhausted: 100 s of waiting.
constexpr int POLL_STEP_MS = 10;
constexpr int IDLE_POLLS_LIMIT = 10000;

struct ScriptState {
  std::deque<int> queue;
  std::vector<ToneRecord> tones;
  uint64_t clock_ms = 0;
  bool caps = false;
  bool full_screen = false;
  int presents = 0;
  int idle_polls = 0;
  bool tone_on = false;
  unsigned tone_hertz = 0;
  uint64_t tone_started = 0;
  uint32_t ticks = 0x1234;    // the PC clock when it was set...
  uint64_t ticks_set_ms = 0;  // ...at this virtual time; it runs with the virtual clock
  std::function<void(unsigned)> on_delay;
  std::function<bool()> on_starved;
  std::function<void()> on_service;
};

ScriptState state;

// Stops at the first key, so a change queued behind a key takes effect only once that key has been
// read.
void apply_caps_events() {
  while (!state.queue.empty() &&
         (state.queue.front() == SCRIPT_CAPS_ON || state.queue.front() == SCRIPT_CAPS_OFF)) {
    state.caps = state.queue.front() == SCRIPT_CAPS_ON;
    state.queue.pop_front();
  }
}

// The screen's rows that are not blank, one a line with its number, to show
// where the program waited for the key.
std::string rows_with_text() {
  std::string out;
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    std::string text = screen_row_text(row);
    if (text.find_first_not_of(' ') == std::string::npos) continue;
    out +=
        "\n  " + std::to_string(row) + " [" + text.substr(0, text.find_last_not_of(' ') + 1) + "]";
  }
  return out;
}

// The hook's word is not enough: the queue must hold something too, since callers go on to use it.
bool refill() {
  return state.on_starved && state.on_starved() && !state.queue.empty();
}

void enter_full_screen() {
  state.full_screen = true;
}
void leave_full_screen() {
  state.full_screen = false;
}

int read_key() {
  ++state.presents;
  state.idle_polls = 0;
  apply_caps_events();
  // The hook may have queued Caps Lock changes ahead of a key or alone, so they are applied and
  // the queue is looked at again before its front is taken.
  if (state.queue.empty() && !(refill() && (apply_caps_events(), !state.queue.empty()))) {
    throw ScriptExhausted("script has no key left for a read; the screen's rows with text:" +
                          rows_with_text());
  }
  int code = state.queue.front();
  state.queue.pop_front();
  return code;
}

bool key_waiting() {
  apply_caps_events();
  if (!state.queue.empty()) {
    state.idle_polls = 0;
    return true;
  }
  ++state.presents;
  // Time moves on an empty poll too, so a program that polls until some time has passed gets
  // there.
  state.clock_ms += POLL_STEP_MS;
  if (++state.idle_polls >= IDLE_POLLS_LIMIT) {
    state.idle_polls = 0;
    if (refill()) return true;
    throw ScriptExhausted("script has no key left; the program kept polling for one");
  }
  return false;
}

bool caps_lock() {
  return state.caps;
}

// Starting while a tone is on replaces it; tone_stop then records only the later one, from its own
// start.
void tone_start(unsigned hertz) {
  state.tone_on = true;
  state.tone_hertz = hertz;
  state.tone_started = state.clock_ms;
}

void tone_stop() {
  if (!state.tone_on) return;
  state.tone_on = false;
  state.tones.push_back({state.tone_hertz,
                         static_cast<unsigned>(state.clock_ms - state.tone_started),
                         state.tone_started});
}

void delay(unsigned ms) {
  ++state.presents;
  state.clock_ms += ms;
  if (state.on_delay) state.on_delay(ms);
}

// A clock set to a time of the day starts again at midnight.
uint32_t ticks() {
  uint64_t t = state.ticks + bios_ms_to_ticks(state.clock_ms - state.ticks_set_ms);
  // Set 5 ticks before the day's end, the clock reads 2 after 7 more. One set at a day's count or
  // above runs on without wrapping.
  return static_cast<uint32_t>(state.ticks < BIOS_TICKS_PER_DAY ? t % BIOS_TICKS_PER_DAY : t);
}

void service() {
  ++state.presents;
  if (state.on_service) state.on_service();
}

// The entries go by position, so they must keep the order of Device's members.
const Device SCRIPTED_DEVICE = {
    enter_full_screen, leave_full_screen, read_key, key_waiting, caps_lock,
    tone_start,        tone_stop,         delay,    ticks,       service};

}  // namespace

void scripted_device_install() {
  state = ScriptState{};
  screen_model_reset(screen_model());
  screen_model().video_mode = VIDEO_MODE_TERMINAL;
  device_install(&SCRIPTED_DEVICE);
}

void script_key(int code) {
  state.queue.push_back(code);
}
void script_keys(std::initializer_list<int> codes) {
  for (int c : codes) state.queue.push_back(c);
}
void script_text(const char* text) {
  // Through unsigned char, byte 0x82 is queued as 130, not as -126 where char is signed.
  for (; *text; ++text) state.queue.push_back(static_cast<unsigned char>(*text));
}
void script_caps_lock_change(bool on) {
  state.queue.push_back(on ? SCRIPT_CAPS_ON : SCRIPT_CAPS_OFF);
}
// Caps Lock changes not yet reached count as well.
size_t script_keys_left() {
  return state.queue.size();
}
void script_clear() {
  state.queue.clear();
}

const std::vector<ToneRecord>& scripted_tones() {
  return state.tones;
}
void scripted_clear_tones() {
  state.tones.clear();
}
uint64_t scripted_clock_ms() {
  return state.clock_ms;
}
bool scripted_full_screen() {
  return state.full_screen;
}
int scripted_present_count() {
  return state.presents;
}
void scripted_set_ticks(uint32_t t) {
  state.ticks = t;
  state.ticks_set_ms = state.clock_ms;
}
void scripted_on_delay(std::function<void(unsigned)> hook) {
  state.on_delay = std::move(hook);
}
void scripted_on_starved(std::function<bool()> hook) {
  state.on_starved = std::move(hook);
}
void scripted_on_service(std::function<void()> hook) {
  state.on_service = std::move(hook);
}
