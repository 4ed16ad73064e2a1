#include "toolkit/chooser.h"

#include "platform/colours.h"
#include "platform/prompt_keys.h"
#include "toolkit/keyboard.h"
#include "toolkit/message_lines.h"
#include "toolkit/screen.h"

namespace {

constexpr int SMALL_STEP = 1;
constexpr int LARGE_STEP = 10;

const char* const HELP_FIRST = "ARRIBA: +1. ABAJO: -1. DERECHA: +10. IZQUIERDA: -10. F4: original";
const char* const HELP_SECOND = "ENTER: acepta. ESC: anula. INICIO: menor. FIN: mayor";

constexpr KeyCode CHOOSER_KEYS[] = {KEY_ENTER, KEY_ESC,  KEY_LEFT, KEY_RIGHT, KEY_UP,
                                    KEY_DOWN,  KEY_HOME, KEY_END,  KEY_F4,    0};

// The value after a key, before it is brought into bounds. Worked out in int
// so that a step past the ends of the 16-bit range cannot wrap round.
int value_after_key(KeyCode key, int value, int initial, int min, int max) {
  switch (key) {
    case KEY_ESC:
    case KEY_F4:
      return initial;
    case KEY_UP:
      return value + SMALL_STEP;
    case KEY_DOWN:
      return value - SMALL_STEP;
    case KEY_RIGHT:
      return value + LARGE_STEP;
    case KEY_LEFT:
      return value - LARGE_STEP;
    case KEY_HOME:
      return min;
    case KEY_END:
      return max;
    default:
      return value;
  }
}

// The upper bound first, then the lower: with min above max, min wins.
int into_bounds(int value, int min, int max) {
  if (value > max) value = max;
  if (value < min) value = min;
  return value;
}

}  // namespace

int16_t choose_number(int16_t initial, int16_t width, int16_t min, int16_t max, int16_t row,
                      int16_t column, int16_t background, int16_t foreground) {
  show_key_help(HELP_FIRST, HELP_SECOND);
  set_colours(background, foreground);
  // The initial value is shown as it is; only a key brings it into bounds.
  int value = initial;
  KeyCode key = 0;
  PromptKeysTold told(CHOOSER_KEYS, nullptr, PROMPT_ASKS_NUMBER);
  do {
    place_cursor(row, column);
    set_cursor_visible(false);
    put_number(static_cast<int16_t>(value), static_cast<uint16_t>(width));
    key = wait_key_in_set(CHOOSER_KEYS);
    value = into_bounds(value_after_key(key, value, initial, min, max), min, max);
  } while (key != KEY_ENTER && key != KEY_ESC);
  clear_message_lines(BLACK);
  return static_cast<int16_t>(value);
}
