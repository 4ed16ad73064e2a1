// The whole program on the scripted device, driven by keys made from the
// input; when they run out, the session's leaving keys must end it.
//
// Each input byte is one step:
//   below the size of REACTIVE_KEYS   that key (the keys the program reacts to);
//   ANSWER                            types the number shown last;
//   CAPS_LOCK                         Caps Lock changes;
//   ANY_KEY hi lo                     any key code, 1 to 511;
//   MEMORY_RUNS_OUT n                 allocation n + 1 from now fails (with bit 7:
//                                     and every later one, for the rest of the run);
//   any other byte                    that character.
//
// Checked, each time the program looks for a key: the cursor and the text
// window lie on the 80x25 screen; while the answer is being typed, its field
// on the play window's answer row is exactly as wide as the longest number,
// nothing shows beside it and the cursor stands inside it. At the end: the
// program ended, and left nothing allocated. Writes outside the screen model
// and selections outside a menu's items are caught by the sanitizers and the
// toolkit's assertions.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>

#include "app/settings.h"
#include "fuzz/fuzz_check.h"
#include "platform/device.h"
#include "platform/screen_model.h"
#include "platform/scripted_device.h"
#include "support/session.h"
#include "toolkit/keyboard.h"
#include "toolkit/memory.h"

namespace {

constexpr uint8_t ANSWER = 0xF0;
constexpr uint8_t CAPS_LOCK = 0xF1;
constexpr uint8_t ANY_KEY = 0xF2;
constexpr uint8_t MEMORY_RUNS_OUT = 0xF3;
constexpr uint8_t FOR_THE_REST = 0x80;
constexpr int HIGHEST_CODE = 511;
constexpr long FAILURE_POINTS = 64;

const int REACTIVE_KEYS[] = {
    KEY_ENTER, KEY_ESC,  KEY_SPACE, KEY_UP,  KEY_DOWN, KEY_LEFT,      KEY_RIGHT, KEY_HOME,
    KEY_END,   KEY_PGUP, KEY_PGDN,  KEY_INS, KEY_DEL,  KEY_BACKSPACE, KEY_F4,    KEY_F5,
    KEY_TAB,   KEY_F1,   '0',       '1',     '2',      '5',           '9',       's',
    'S',       'n',      'N',       '7',     'x',      'j',           'o',       'd',
    'b',       'm',      'a',       'c',     't',      'A',           'D',       'M',
};
constexpr int REACTIVE_COUNT = static_cast<int>(std::size(REACTIVE_KEYS));
static_assert(REACTIVE_COUNT < ANSWER);

// The game's play window, its number and answer rows, and the editor's key help.
constexpr int PLAY_TOP = 8, PLAY_LEFT = 28, PLAY_RIGHT = 52;
constexpr int NUMBER_ROW = PLAY_TOP + 3, ANSWER_ROW = PLAY_TOP + 4;
constexpr int RED = 4;
constexpr unsigned NUMBER_SHOWN_MS = 1000;
const char* const EDITOR_HELP = "Escribe y edita el texto";

struct Fuzzing {
  const uint8_t* data;
  size_t size;
  size_t next;
  std::deque<int> typed;  // keys of an answer not yet read
  std::string shown;      // the number shown last
  bool caps;
  bool looked;  // the screen was checked since the last key
  Device scripted;
};
Fuzzing run;

void check_model() {
  const ScreenModel& m = screen_model();
  FUZZ_CHECK(m.cursor_row >= 0 && m.cursor_row < SCREEN_ROWS && m.cursor_col >= 0 &&
                 m.cursor_col < SCREEN_COLS,
             "cursor at %d,%d", m.cursor_row, m.cursor_col);
  FUZZ_CHECK(m.win_top >= 0 && m.win_top <= m.win_bottom && m.win_bottom < SCREEN_ROWS &&
                 m.win_left >= 0 && m.win_left <= m.win_right && m.win_right < SCREEN_COLS,
             "text window %d,%d to %d,%d", m.win_top, m.win_left, m.win_bottom, m.win_right);
}

void check_answer_field() {
  if (screen_text(22, 0, static_cast<int>(std::strlen(EDITOR_HELP))) != EDITOR_HELP) return;
  int width = game_size(difficulty);
  int first = PLAY_LEFT + (PLAY_RIGHT - PLAY_LEFT + 1 - width) / 2;
  int last = first + width - 1;
  for (int col = PLAY_LEFT + 1; col < PLAY_RIGHT; ++col) {
    bool in_field = col >= first && col <= last;
    bool red = attr_background(screen_attr(ANSWER_ROW, col)) == RED;
    FUZZ_CHECK(red == in_field, "answer row, column %d: %s", col,
               in_field ? "field not red" : "red beside the field");
    FUZZ_CHECK(in_field || screen_char(ANSWER_ROW, col) == ' ', "text beside the field: [%s]",
               screen_row_text(ANSWER_ROW).c_str());
  }
  const ScreenModel& m = screen_model();
  FUZZ_CHECK(m.cursor_row == ANSWER_ROW && m.cursor_col >= first && m.cursor_col <= last,
             "editor's cursor at %d,%d, field %d to %d", m.cursor_row, m.cursor_col, first, last);
}

void look_at_screen() {
  if (run.looked) return;
  run.looked = true;
  check_model();
  check_answer_field();
}

// Reads the number while it is shown: the digits on the play window's number row.
void on_delay(unsigned ms) {
  if (ms != NUMBER_SHOWN_MS) return;
  std::string digits;
  for (int col = PLAY_LEFT + 1; col < PLAY_RIGHT; ++col) {
    uint8_t c = screen_char(NUMBER_ROW, col);
    if (c >= '0' && c <= '9') digits += static_cast<char>(c);
  }
  if (!digits.empty()) run.shown = digits;
}

// Applies the next step when it is not a key, so that the program finds no
// key waiting once after it; true when a key is next.
bool key_ahead() {
  if (!run.typed.empty()) return true;
  if (run.next >= run.size) return false;
  uint8_t step = run.data[run.next];
  if (step == CAPS_LOCK) {
    run.caps = !run.caps;
  } else if (step == MEMORY_RUNS_OUT && run.next + 1 < run.size) {
    uint8_t n = run.data[++run.next];
    mem_fail_at(1 + n % FAILURE_POINTS, (n & FOR_THE_REST) != 0);
  } else if (step == ANSWER) {
    for (char c : run.shown) run.typed.push_back(static_cast<unsigned char>(c));
    run.typed.push_back(KEY_ENTER);
    ++run.next;
    return true;
  } else {
    return true;
  }
  ++run.next;
  return false;
}

bool steps_left() {
  return !run.typed.empty() || run.next < run.size;
}

int next_key() {
  if (!run.typed.empty()) {
    int key = run.typed.front();
    run.typed.pop_front();
    return key;
  }
  uint8_t step = run.data[run.next++];
  if (step < REACTIVE_COUNT) return REACTIVE_KEYS[step];
  if (step == ANY_KEY && run.next + 1 < run.size) {
    int high = run.data[run.next++];
    int low = run.data[run.next++];
    return (high << 8 | low) % HIGHEST_CODE + 1;
  }
  return step;
}

int fuzz_read_key() {
  look_at_screen();
  run.looked = false;
  while (steps_left())
    if (key_ahead()) return next_key();
  return run.scripted.read_key();
}

// Once the steps are over, a key is always waiting: the session's leaving
// keys, without the idle polls the scripted device counts before giving them.
bool fuzz_key_waiting() {
  look_at_screen();
  return key_ahead() || !steps_left();
}

bool fuzz_caps_lock() {
  return run.caps;
}

Device fuzz_device;

}  // namespace

// The program reads Memori.cnf from the working directory when there is one:
// it runs in an empty folder of its own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static char folder[] = "/tmp/memorilux-fuzz-XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) {
    std::perror("temporary folder");
    std::exit(1);
  }
  std::atexit([] { rmdir(folder); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  scripted_device_install();
  run.data = data;
  run.size = size;
  run.next = 0;
  run.typed.clear();
  run.shown.clear();
  run.caps = false;
  run.looked = false;
  run.scripted = device();
  fuzz_device = run.scripted;
  fuzz_device.read_key = fuzz_read_key;
  fuzz_device.key_waiting = fuzz_key_waiting;
  fuzz_device.caps_lock = fuzz_caps_lock;
  device_install(&fuzz_device);
  scripted_on_delay(on_delay);

  long live = mem_live_blocks();
  SessionResult result = run_whole_program({"memorilux"});
  mem_fail_never();
  FUZZ_CHECK(result.ended, "the program could not be left: %s", result.error.c_str());
  FUZZ_CHECK(mem_live_blocks() == live, "%ld blocks left allocated", mem_live_blocks() - live);
  scripted_on_delay(nullptr);
  return 0;
}
