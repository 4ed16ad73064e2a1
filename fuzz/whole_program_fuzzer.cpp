// The whole program on the scripted device, driven by keys made from the
// input; when they run out, the session's leaving keys must end it.
//
// Each input byte is one step:
//   below the size of REACTIVE_KEYS   that key (the keys the program reacts to);
//   ANSWER                            types the number shown last, then Enter;
//   CAPS_LOCK                         Caps Lock changes;
//   ANY_KEY hi lo                     any key code, 1 to 511;
//   MEMORY_RUNS_OUT n                 allocation n % 64 + 1 from now fails (with
//                                     bit 7: and every later one, for the rest of
//                                     the run);
//   any other byte                    that character.
//
// Checked at every key the program reads, on the screen it showed when it
// asked: the cursor and the text window lie on the 80x25 screen; while the
// answer is typed, its field on the play window's answer row is exactly as
// wide as the longest number, nothing shows beside it and the cursor stands
// inside it. At the end: the program ended, and left nothing allocated and no
// file open. Writes outside the screen model and selections outside a menu's
// items are caught by the sanitizers and the toolkit's assertions.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "app/settings.h"
#include "fuzz/fuzz_check.h"
#include "platform/screen_model.h"
#include "platform/scripted/scripted_device.h"
#include "support/app/session.h"
#include "toolkit/keyboard.h"
#include "toolkit/memory.h"
#include "toolkit/message_lines.h"

namespace {

constexpr uint8_t ANSWER = 0xF0;
constexpr uint8_t CAPS_LOCK = 0xF1;
constexpr uint8_t ANY_KEY = 0xF2;
constexpr uint8_t MEMORY_RUNS_OUT = 0xF3;
constexpr uint8_t FOR_THE_REST = 0x80;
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

// The game's play window, its answer row, and the editor's key help on the first message line.
constexpr int PLAY_TOP = 8, PLAY_LEFT = 28, PLAY_RIGHT = 52;
constexpr int ANSWER_ROW = PLAY_TOP + 4;
const char* const EDITOR_HELP = "Escribe y edita el texto";

struct Steps {
  const uint8_t* data;
  size_t size;
  size_t next;
  bool caps;
  std::string shown;  // the number shown last
};
Steps steps;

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
  if (screen_text(MESSAGE_FIRST_ROW, 0, static_cast<int>(std::strlen(EDITOR_HELP))) != EDITOR_HELP)
    return;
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

void look_at_screen(int) {
  check_model();
  check_answer_field();
}

void remember_number(unsigned milliseconds) {
  std::string number = number_on_show(milliseconds);
  if (!number.empty()) steps.shown = number;
}

// The session's player: queues the next key the input makes, with the events
// before it; false when the input is over.
bool play() {
  while (steps.next < steps.size) {
    uint8_t step = steps.data[steps.next++];
    bool has_argument = steps.next < steps.size;
    if (step < REACTIVE_COUNT) {
      script_key(REACTIVE_KEYS[step]);
    } else if (step == ANSWER) {
      script_text(steps.shown.c_str());
      script_key(KEY_ENTER);
    } else if (step == CAPS_LOCK) {
      steps.caps = !steps.caps;
      script_caps_lock_change(steps.caps);
      continue;
    } else if (step == MEMORY_RUNS_OUT && has_argument) {
      uint8_t n = steps.data[steps.next++];
      mem_fail_at(1 + n % FAILURE_POINTS, (n & FOR_THE_REST) != 0);
      continue;
    } else if (step == ANY_KEY && steps.next + 1 < steps.size) {
      int high = steps.data[steps.next++];
      int low = steps.data[steps.next++];
      script_key((high << 8 | low) % KEY_CODE_MAX + 1);
    } else {
      script_key(step);
    }
    return true;
  }
  return false;
}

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
  watch_session_keys(look_at_screen);
  scripted_on_delay(remember_number);
  steps = Steps{data, size, 0, false, {}};

  long live = mem_live_blocks();
  long files = open_file_count();
  SessionResult result = run_whole_program({"memorilux"}, DEFAULT_LEAVE_CYCLES, play);
  mem_fail_never();
  scripted_on_delay(nullptr);
  FUZZ_CHECK(result.ended, "the program could not be left: %s", result.error.c_str());
  FUZZ_CHECK(mem_live_blocks() == live, "%ld blocks left allocated", mem_live_blocks() - live);
  FUZZ_CHECK(open_file_count() == files, "%ld files left open", open_file_count() - files);
  return 0;
}
