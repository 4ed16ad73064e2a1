/*
 * Draws the two message rows and runs the short dialogues held there: a yes/no question, red
 * notices that wait for a key, a wait text, key help and the editor's indicators. Each prompt
 * repaints both rows through clear_message_lines, writes its texts, declares its keys with a
 * PromptKeysTold and then blocks for a key, leaving the rows black afterwards. The wait text, key
 * help and indicators return at once and stay until something else clears or overwrites them.
 */
#include "toolkit/message_lines.h"

#include <cstring>

#include "platform/colours.h"
#include "platform/console.h"
#include "platform/prompt_keys.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"
#include "toolkit/strings.h"
#include "toolkit/text.h"

namespace {

// Just right of the rule the line editor draws in column 70; the nine-character indicator texts
// fill columns 71 to 79.
constexpr int INDICATOR_COLUMN = 71;
constexpr uint8_t MESSAGE_WIDTH = 80;

const char* const YES_NO_HELP = "ENTER, s: Sí.  ESC, n: No"_cp437;
const char* const WAIT_SUFFIX = "... ";
const char* const WAIT_HELP = "Espera un momento, por favor.";
const char* const SPACE_HELP = "Pulsa ESPACIO para continuar: ";
const char* const ANY_KEY_HELP = "Pulsa una tecla para continuar: ";
// The trailing blank pads this to the nine characters of "Sustituir", so switching modes leaves no
// stray letter behind.
const char* const INSERT_TEXT = "Insertar ";
const char* const REPLACE_TEXT = "Sustituir";
const char* const CAPS_ON_TEXT = "MAYUSCULA";
const char* const CAPS_OFF_TEXT = "minúscula"_cp437;

constexpr KeyCode YES_NO_KEYS[] = {'s', 'S', KEY_ENTER, 'n', 'N', KEY_ESC, 0};
constexpr KeyCode SPACE_KEYS[] = {KEY_SPACE, 0};
constexpr KeyCode SPACE_OR_ESC_KEYS[] = {KEY_SPACE, KEY_ESC, 0};
// Any key leaves the plain notice: these are offered for it.
constexpr KeyCode ANY_KEY_OFFERED[] = {KEY_ENTER, KEY_ESC, 0};

// Red message lines with the text and the Space prompt, the notice tone, and
// a wait for a key of the set; answers that key.
KeyCode show_red_notice(const char* text, KeySet keys) {
  clear_message_lines(RED);
  console_set_foreground(LIGHT_GREY);
  place_cursor(MESSAGE_FIRST_ROW, 0);
  // A null text gives an empty first row; the prompt and the wait still follow.
  put_text_max(text ? text : "", MESSAGE_WIDTH);
  place_cursor(MESSAGE_SECOND_ROW, 0);
  put_text(SPACE_HELP);
  set_cursor_visible(true);
  PromptKeysTold told(keys, nullptr, 0);  // a key typed during the tone is taken
  beep(NOTICE_TONE_HZ, NOTICE_TONE_SECONDS);
  KeyCode key = wait_key_in_set(keys);
  clear_message_lines(BLACK);
  return key;
}

}  // namespace

// The background stays set on return, so callers that go on to write in the same rows need to set
// only the foreground.
void clear_message_lines(int background) {
  console_set_background(background);
  place_cursor(MESSAGE_FIRST_ROW, 0);
  console_clear_to_eol();
  place_cursor(MESSAGE_SECOND_ROW, 0);
  console_clear_to_eol();
}

bool ask_yes_no(const char* question) {
  clear_message_lines(BLACK);
  set_colours(BLACK, GREEN);
  place_cursor(MESSAGE_SECOND_ROW, 0);
  put_text(YES_NO_HELP);
  console_set_foreground(LIGHT_GREY);
  place_cursor(MESSAGE_FIRST_ROW, 0);
  put_text_max(question, MESSAGE_WIDTH);
  // Leaves one blank after the question: ten characters fill columns 0 to 9 and the cursor stands
  // at 11.
  place_cursor(MESSAGE_FIRST_ROW, static_cast<int>(std::strlen(question)) + 1);
  set_cursor_visible(true);
  PromptKeysTold told(YES_NO_KEYS, nullptr, 0);
  KeyCode k = wait_key_in_set(YES_NO_KEYS);
  // The wait ends only on a key of the set, so whatever isn't listed here is n, N or Esc.
  bool yes = k == KEY_ENTER || k == 's' || k == 'S';
  clear_message_lines(BLACK);
  return yes;
}

void show_wait(const char* text) {
  clear_message_lines(BLACK);
  OwnedString composed = str_concat(text, WAIT_SUFFIX);
  console_set_foreground(GREEN);
  place_cursor(MESSAGE_SECOND_ROW, 0);
  put_text(WAIT_HELP);
  console_set_foreground(LIGHT_GREY);
  place_cursor(MESSAGE_FIRST_ROW, 0);
  // If the joined string can't be allocated, the first row stays blank and the help below it still
  // shows.
  if (composed) put_text(composed.get());
  set_cursor_visible(true);
}

void show_notice_space(const char* text) {
  show_red_notice(text, SPACE_KEYS);
}

bool show_notice_space_or_esc(const char* text) {
  return show_red_notice(text, SPACE_OR_ESC_KEYS) == KEY_ESC;
}

void show_notice_any_key(const char* text) {
  clear_message_lines(BLACK);
  console_set_foreground(LIGHT_GREY);
  place_cursor(MESSAGE_FIRST_ROW, 0);
  put_text_max(text, MESSAGE_WIDTH);
  console_set_foreground(GREEN);
  place_cursor(MESSAGE_SECOND_ROW, 0);
  put_text(ANY_KEY_HELP);
  set_cursor_visible(true);
  PromptKeysTold told(ANY_KEY_OFFERED, nullptr, PROMPT_TAKES_ANY_KEY);
  read_key();
  clear_message_lines(BLACK);
}

// Repaints both rows to their end, so the rule and the indicators have to be drawn after it.
void show_key_help(const char* first, const char* second) {
  clear_message_lines(GREEN);
  console_set_foreground(BLACK);
  place_cursor(MESSAGE_FIRST_ROW, 0);
  put_text(first);
  place_cursor(MESSAGE_SECOND_ROW, 0);
  put_text(second);
}

void show_insert_mode(bool insert) {
  set_colours(GREEN, BLACK);
  place_cursor(MESSAGE_FIRST_ROW, INDICATOR_COLUMN);
  put_text(insert ? INSERT_TEXT : REPLACE_TEXT);
}

void show_caps_state(bool caps) {
  set_colours(caps ? RED : GREEN, BLACK);
  place_cursor(MESSAGE_SECOND_ROW, INDICATOR_COLUMN);
  put_text(caps ? CAPS_ON_TEXT : CAPS_OFF_TEXT);
}
