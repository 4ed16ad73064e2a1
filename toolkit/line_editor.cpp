#include "toolkit/line_editor.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "platform/colours.h"
#include "platform/prompt_keys.h"
#include "toolkit/frames.h"
#include "toolkit/keyboard.h"
#include "toolkit/message_lines.h"
#include "toolkit/screen.h"

namespace {

constexpr uint8_t RULE_COLUMN = 70;  // between the help and the indicators

const char* const HELP_FIRST = "Escribe y edita el texto. Puedes usar CURSOR, RETROCESO, SUPRIMIR";
const char* const HELP_SECOND = "ENTER: acepta. ESC: anula. F4: original. F5: borra";

constexpr KeyCode EDITING_KEYS[] = {KEY_ENTER, KEY_ESC, KEY_LEFT, KEY_RIGHT,
                                    KEY_HOME,  KEY_END, KEY_INS,  KEY_BACKSPACE,
                                    KEY_DEL,   KEY_F4,  KEY_F5,   0};
constexpr std::size_t EDITING_KEY_COUNT = std::size(EDITING_KEYS) - 1;
constexpr KeyCode FIRST_TYPED = 32;
constexpr KeyCode LAST_TYPED = 254;
constexpr std::size_t EDITOR_KEY_SET_SIZE = EDITING_KEY_COUNT + (LAST_TYPED - FIRST_TYPED + 1) + 1;

struct Field {
  int row;
  int column;
  int width;  // also the greatest length of the text
  int background;
  int foreground;
};

struct Editor {
  char* text;           // room for field.width characters and the terminator
  const char* initial;  // what Esc and F4 bring back
  Field field;
  int position;  // 0 to the smaller of the text's length and width - 1
  bool insert;
  bool done;
};

// The editing keys, then every character that can be typed, then the end.
void build_key_set(KeyCode (&keys)[EDITOR_KEY_SET_SIZE]) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < EDITING_KEY_COUNT; ++i) keys[n++] = EDITING_KEYS[i];
  for (KeyCode c = FIRST_TYPED; c <= LAST_TYPED; ++c) keys[n++] = c;
  keys[n] = 0;
}

// Copies at most `width` characters of the initial text, so that a text
// longer than the field cannot overrun the buffer.
void restore_initial(Editor& e) {
  int n = 0;
  for (; n < e.field.width && e.initial[n]; ++n) e.text[n] = e.initial[n];
  e.text[n] = '\0';
}

int last_cell(const Editor& e) {
  return e.field.width - 1;
}

// What every key leaves true (checked where assertions are on): the text fits
// the field and, while editing goes on, the cursor stands on a character or
// just after the last one, never past the field's last cell.
[[maybe_unused]] bool fits_field(const Editor& e) {
  int length = static_cast<int>(std::strlen(e.text));
  bool cursor_in_place = e.position >= 0 && e.position <= std::min(length, last_cell(e));
  return length <= e.field.width && (e.done || cursor_in_place);
}

void draw_field(const Field& f, const char* text) {
  set_colours(f.background, f.foreground);
  clear_box(f.background, f.row, f.column, f.row, f.column + f.width - 1);
  place_cursor(f.row, f.column);
  put_text(text);
}

void type_character(Editor& e, char c, int length) {
  if (e.position < length) {
    if (e.insert) str_insert_gap(e.text, e.position, e.field.width);
    e.text[e.position] = c;
  } else {
    e.text[e.position] = c;
    e.text[e.position + 1] = '\0';
  }
  e.position = std::min(e.position + 1, last_cell(e));
}

void apply_key(Editor& e, KeyCode key) {
  int length = static_cast<int>(std::strlen(e.text));
  switch (key) {
    case KEY_LEFT:
      if (e.position > 0) --e.position;
      break;
    case KEY_RIGHT:
      if (e.position < length && e.position + 1 < e.field.width) ++e.position;
      break;
    case KEY_HOME:
      e.position = 0;
      break;
    case KEY_END:
      e.position = std::min(length, last_cell(e));
      break;
    case KEY_INS:
      e.insert = !e.insert;
      show_insert_mode(e.insert);
      break;
    case KEY_BACKSPACE:
      if (e.position > 0) --e.position;
      if (e.position < length) str_delete_at(e.text, e.position);
      break;
    case KEY_DEL:
      if (e.position < length) str_delete_at(e.text, e.position);
      break;
    case KEY_F4:
      restore_initial(e);
      e.position = 0;
      break;
    case KEY_F5:
      e.text[0] = '\0';
      e.position = 0;
      break;
    case KEY_ENTER:
      e.done = true;
      break;
    case KEY_ESC:
      restore_initial(e);
      e.done = true;
      break;
    default:
      type_character(e, static_cast<char>(key), length);
      break;
  }
}

// The editor; `asks` tells the device, beside the keys, whether a number is asked for.
OwnedString run_editor(const char* initial, uint8_t max_len, uint8_t row, uint8_t column,
                       uint8_t background, uint8_t foreground, uint8_t asks) {
  // The buffer comes first so that nothing is drawn when it can't be had. Then
  // (and for a field of no cells, where nothing can be edited) the message
  // lines are left black as after any prompt, no key is read, last_key keeps
  // its value and the caller gets null.
  OwnedString text = max_len > 0 ? str_new(max_len) : OwnedString();
  if (!text) {
    clear_message_lines(BLACK);
    return text;
  }
  KeyCode keys[EDITOR_KEY_SET_SIZE];
  build_key_set(keys);
  Editor e{.text = text.get(),
           .initial = initial ? initial : "",
           .field = {row, column, max_len, background, foreground},
           .position = 0,
           .insert = true,  // on at every start
           .done = false};

  show_key_help(HELP_FIRST, HELP_SECOND);
  draw_rule(SINGLE_LINE, MESSAGE_FIRST_ROW, RULE_COLUMN, MESSAGE_SECOND_ROW, RULE_COLUMN, GREEN,
            BLACK);
  restore_initial(e);
  show_insert_mode(e.insert);
  bool caps_shown = caps_lock_active();
  show_caps_state(caps_shown);
  set_cursor_visible(true);
  draw_field(e.field, e.text);

  PromptKeysTold told(EDITING_KEYS, nullptr, static_cast<uint8_t>(PROMPT_TAKES_TEXT | asks));
  // Polls without pause so that the Caps Lock indicator follows the key while
  // nothing is typed; the platform's key-waiting test does the waiting (until
  // input or a signal comes where Caps Lock can't change without input).
  while (!e.done) {
    place_cursor(e.field.row, e.field.column + e.position);
    KeyCode key = poll_key_in_set(keys);
    if (key) {
      apply_key(e, key);
      assert(fits_field(e));
      draw_field(e.field, e.text);
    } else if (caps_lock_active() != caps_shown) {
      caps_shown = !caps_shown;
      show_caps_state(caps_shown);
    }
  }
  clear_message_lines(BLACK);
  return text;
}

}  // namespace

OwnedString edit_line(const char* initial, uint8_t max_len, uint8_t row, uint8_t column,
                      uint8_t background, uint8_t foreground) {
  return run_editor(initial, max_len, row, column, background, foreground, 0);
}

OwnedString edit_line_for_number(const char* initial, uint8_t max_len, uint8_t row, uint8_t column,
                                 uint8_t background, uint8_t foreground) {
  return run_editor(initial, max_len, row, column, background, foreground, PROMPT_ASKS_NUMBER);
}
