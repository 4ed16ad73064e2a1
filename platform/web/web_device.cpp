#include "platform/web/web_device.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/kit/clock.h"
#include "platform/kit/device_waits.h"
#include "platform/kit/key_queue.h"
#include "platform/kit/kit_device.h"
#include "platform/prompt_keys.h"
#include "platform/screen_model.h"
#include "platform/vga/cursor_blink.h"
#include "platform/vga/tone_wave.h"
#include "platform/vga/typed_text.h"
#include "platform/vga/vga_render.h"
#include "platform/web/pure/bar_keys.h"
#include "platform/web/pure/caps_lock.h"
#include "platform/web/pure/screen_meaning.h"
#include "platform/web/pure/screen_meaning_json.h"
#include "platform/web/pure/screen_readout.h"
#include "platform/web/pure/web_keys.h"

// What the program calls in the page: Module.page of the page's script
// (page/page.js), which names this file beside each.

// Puts parts of the picture (rects, count of them) on the canvas from the
// whole picture's pixels (RGBA, width x height).
EM_JS(void, page_draw,
      (const uint32_t* rgba, int width, int height, const VgaRect* rects, int count), {
        const parts = [];
        for (let i = 0; i < count; ++i) {
          const r = (rects >> 2) + 4 * i;
          parts.push(
              {x : HEAP32[r], y : HEAP32[r + 1], width : HEAP32[r + 2], height : HEAP32[r + 3]});
        }
        Module.page.draw(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width,
                         parts);
      });

// Settles at the page's next event, or after timeout_ms (-1: no limit).
EM_ASYNC_JS(void, page_wait, (int timeout_ms), { await Module.page.wait(timeout_ms); });

// The page can be seen: its tab is the one shown, the browser not minimised.
EM_JS(bool, page_seen, (), { return Module.page.seen(); });

// Plays mono samples at that rate, starting now, where the page may sound.
EM_JS(void, page_tone, (const int16_t* samples, int count, int rate),
      { Module.page.tone(HEAP16.subarray(samples >> 1, (samples >> 1) + count), rate); });

// The keys the waiting prompt takes, by their names each ended by a newline
// (bar_keys.h), and what else it takes, as words: the page's on-screen keys.
EM_JS(void, page_prompt_keys, (const char* names, const char* takes), {
  Module.page.promptKeys(UTF8ToString(names).split('\n').slice(0, -1),
                         UTF8ToString(takes).split(' ').filter(Boolean));
});
// What the screen now means, and what to announce of it (a JSON object:
// screen_meaning_json.h), for those who can't see the canvas.
EM_JS(void, page_meaning, (const char* meaning),
      { Module.page.meaning(JSON.parse(UTF8ToString(meaning))); });

EM_JS(void, page_ended, (const char* summary), { Module.page.ended(UTF8ToString(summary)); });

namespace {

// The key-waiting test waits for the page's next event: Caps Lock's state
// comes only with key events, each of which ends the wait.
constexpr int KEY_POLL_UNTIL_INPUT = -1;
constexpr uint32_t OPAQUE = 0xFF000000;

struct Page {
  ScreenModel* model;
  VgaShown shown;
  uint32_t pixels[VGA_PIXELS];  // 0xRRGGBB, as the renderer draws them
  uint32_t rgba[VGA_PIXELS];    // the same as the canvas takes them: R, G, B, A in memory
  uint64_t blink_epoch;
  KeyQueue keys;
  CapsLockState caps_lock;
  // The program's screen is up; once it is given back the page keeps the last.
  bool full_screen;
  uint32_t keys_told;  // prompt_keys().changes when the page was last told them
  uint8_t readout[SCREEN_READOUT_BYTES];
  std::string readout_text;
  // The cursor drawn steady, without its blink: the player asked the
  // browser for less motion.
  bool steady_cursor;
  // The screen whose meaning the page was told last, the menu that waited
  // on it, and that meaning.
  ScreenModel meant;
  PromptList meant_list;
  ScreenMeaning meaning;
  bool meaning_told;
};

Page page;

uint64_t now_ms() {
  return static_cast<uint64_t>(emscripten_get_now());
}

uint64_t blink_elapsed() {
  return now_ms() - page.blink_epoch;
}

bool cursor_blinks() {
  return !page.steady_cursor && !cursor_is_hidden(*page.model);
}

bool cursor_shown() {
  if (cursor_is_hidden(*page.model)) return false;
  return page.steady_cursor || cursor_blink_shown(blink_elapsed());
}

void to_rgba(const VgaRect& r) {
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x) {
      uint32_t p = page.pixels[y * VGA_WIDTH + x];
      page.rgba[y * VGA_WIDTH + x] = OPAQUE | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
    }
}

// Tells the page the waiting prompt's keys when they changed.
void tell_prompt_keys() {
  const PromptKeys& told = prompt_keys();
  if (told.changes == page.keys_told) return;
  page.keys_told = told.changes;
  char names[BAR_KEY_NAMES_ROOM];
  bar_key_names(told, names);
  page_prompt_keys(names, bar_takes_names(told.takes));
}

// What the page reads out of a screen: its cells, where the cursor is and
// the menu that waits (of two lists, the one choosing); not the cursor's
// blink.
bool same_meant(const ScreenModel& a, const ScreenModel& b) {
  return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0 && a.cursor_row == b.cursor_row &&
         a.cursor_col == b.cursor_col;
}

// Tells the page what the screen means once it changed: a blink, or a
// screen drawn again the same, costs a comparison and says nothing.
void tell_meaning() {
  const PromptList& waiting = prompt_keys().list;
  if (page.meaning_told && same_meant(page.meant, *page.model) && page.meant_list == waiting)
    return;
  page.meant = *page.model;
  page.meant_list = waiting;
  ScreenMeaning now = screen_meaning(page.meant, page.meant_list);
  if (page.meaning_told && now == page.meaning) return;
  std::string say = screen_meaning_announcement(page.meaning_told ? &page.meaning : nullptr, now);
  page.meaning = std::move(now);
  page.meaning_told = true;
  page_meaning(screen_meaning_json(page.meaning, say).c_str());
}

// Draws on the canvas what changed since it was last drawn: the cells of the
// model and the cursor's phase; and tells the page what a new screen means,
// while it is there to be read.
void present() {
  tell_prompt_keys();
  if (!page.full_screen) return;
  tell_meaning();
  bool cursor_on = cursor_shown();
  VgaRect changed[VGA_MAX_RECTS];
  int count = vga_render_changes(page.shown, *page.model, cursor_on, page.pixels, changed);
  if (count == 0) return;
  for (int i = 0; i < count; ++i) to_rgba(changed[i]);
  page_draw(page.rgba, VGA_WIDTH, VGA_HEIGHT, changed, count);
}

// Waits up to timeout_ms (-1: no limit) for the page's next event, waking for
// the cursor's blink; the events hand their keys over meanwhile.
void pump(int timeout_ms) {
  present();
  if (cursor_blinks()) {
    int blink = cursor_blink_ms_to_turn(blink_elapsed());
    if (timeout_ms < 0 || blink < timeout_ms) timeout_ms = blink;
  }
  page_wait(timeout_ms);
  present();
}

// A hidden tab doesn't use up a delay: the number is seen for its second.
bool screen_seen() {
  return page_seen();
}

// A page is never stopped by job control.
unsigned no_stops() {
  return 0;
}

int key_poll_ms() {
  return KEY_POLL_UNTIL_INPUT;
}

bool caps_lock() {
  return page.caps_lock.on;
}

void sound_tone(unsigned hertz, unsigned milliseconds) {
  std::vector<int16_t> samples(tone_sample_count(milliseconds));
  tone_fill(hertz, milliseconds, samples.data());
  page_tone(samples.data(), static_cast<int>(samples.size()), TONE_SAMPLE_RATE);
}

const KitDevice KIT = {
    {&page.keys, present, pump, screen_seen, no_stops, now_ms}, key_poll_ms, sound_tone};

void enter_full_screen() {
  page.full_screen = true;
  present();
}

// The page has no screen of its own to give back: it keeps the program's
// last, drawn as the program left it.
void leave_full_screen() {
  present();
  page.full_screen = false;
}

// The page's events come only while the program waits: there is nothing to
// take now but the screen to show.
void service() {
  present();
}

const Device WEB_DEVICE = {
    enter_full_screen, leave_full_screen, kit_read_key, kit_key_waiting,         caps_lock,
    kit_tone_start,    kit_tone_stop,     kit_delay,    pc_ticks_since_midnight, service};

// Keys the queue can't hold are refused (key_queue.h), so the page never
// stops listening.
void put_keys(const int* codes, int n) {
  key_queue_push_refusing(page.keys, codes, n);
}

}  // namespace

void web_device_open() {
  page.model = &screen_model();
  page.shown.drawn = false;
  page.blink_epoch = now_ms();
  page.caps_lock = CapsLockState{};
  page.full_screen = false;
  page.keys_told = prompt_keys().changes - 1;  // the page is told them at once
  page.meaning_told = false;
  key_queue_clear(page.keys);
  kit_device_bind(&KIT);
  device_install(&WEB_DEVICE);
}

void web_device_close(const char* summary) {
  page_ended(summary);
}

// What the page's script calls in the program (page.js: program), each
// returning at once, while the program waits too.

// What the page does with a key pressed, by the name it gets.
constexpr const char* KEY_LEFT_TO_THE_PAGE =
    "";                                     // no code: its text, if any, comes to the text field
constexpr const char* KEY_TAKEN = "taken";  // the program has it: the page must not act on it too
constexpr const char* KEY_FULL_SCREEN = "full screen";  // the page switches to full screen and back

// The key pressed as the event names it, the modifiers held by their names
// (web_keys.h), and whether the key held repeats it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_key_down(const char* key, const char* code,
                                                         const char* modifier_names, bool repeat) {
  unsigned modifiers = web_modifiers(modifier_names);
  caps_lock_take(page.caps_lock, key, true, repeat, (modifiers & WEB_CAPS_LOCK) != 0);
  if (web_key_is_full_screen_toggle(key, modifiers)) return KEY_FULL_SCREEN;
  if (web_key_is_paste(key, code, modifiers)) return KEY_LEFT_TO_THE_PAGE;
  int pc_code = web_key_code(key, code, modifiers);
  if (pc_code == 0) return KEY_LEFT_TO_THE_PAGE;
  put_keys(&pc_code, 1);
  return KEY_TAKEN;
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_key_up(const char* key, const char* modifier_names) {
  caps_lock_take(page.caps_lock, key, false, false,
                 (web_modifiers(modifier_names) & WEB_CAPS_LOCK) != 0);
}

// Text typed into the page's text field: each character's code page 437
// code, or the refused key where it has none.
extern "C" EMSCRIPTEN_KEEPALIVE void web_text(const char* utf8) {
  std::vector<int> codes(std::strlen(utf8));  // a character takes a byte at least
  put_keys(codes.data(), typed_text_codes(utf8, codes.data(), static_cast<int>(codes.size())));
}

// A key of the page's on-screen keys, by its name: the same key as the
// keyboard's, where the waiting prompt takes it; "" where it doesn't (a bar
// drawn for a prompt gone by).
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_press(const char* name) {
  int code = bar_key_code(prompt_keys(), name);
  if (code == 0) return KEY_LEFT_TO_THE_PAGE;
  put_keys(&code, 1);
  return KEY_TAKEN;
}

// Room for the strings the page hands over, and its return.
extern "C" EMSCRIPTEN_KEEPALIVE void* web_alloc(int size) {
  return std::malloc(static_cast<std::size_t>(size));
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_free(void* at) {
  std::free(at);
}

// The cursor drawn steady (true) or blinking: the page asks at its start and
// whenever the player's wish for less motion changes.
extern "C" EMSCRIPTEN_KEEPALIVE void web_set_steady_cursor(bool steady) {
  page.steady_cursor = steady;
}

// For the page's tests: the screen as the canvas shows it, as text and as
// the bytes its picture is drawn from (screen_readout.h).
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_screen_text() {
  page.readout_text = screen_readout_text(page.shown.model);
  return page.readout_text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* web_screen_cells() {
  screen_readout_cells(page.shown.model, page.shown.cursor_on, page.readout);
  return page.readout;
}
