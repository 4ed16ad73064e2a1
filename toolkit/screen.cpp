/*
 * Turns the toolkit's 0-based rows and columns into 1-based console calls, and sets the video mode
 * and cursor shape through the BIOS. screen_open has to run before screen_close, which returns to
 * the mode saved in toolkit_state. Colours and cursor position persist in the console between
 * calls, so text goes out wherever and however the last calls left them.
 */
#include "toolkit/screen.h"

#include <cstring>

#include "platform/bios.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/screen_model.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit_state.h"

namespace {
constexpr uint8_t CURSOR_VISIBLE_START = 1;
constexpr uint8_t CURSOR_END = 10;
}  // namespace

void screen_open() {
  toolkit_state.saved_video_mode = bios_get_video_mode();
  bios_set_video_mode(VIDEO_MODE_TEXT_80X25);
  set_cursor_visible(true);
}

void screen_close() {
  bios_set_video_mode(static_cast<uint8_t>(toolkit_state.saved_video_mode & 0xFF));
  console_normal_cursor();
}

void set_cursor_visible(bool visible) {
  bios_set_cursor_shape(visible ? CURSOR_VISIBLE_START : CURSOR_HIDDEN_BIT, CURSOR_END);
}

void clear_box(int background, int top, int left, int bottom, int right) {
  console_set_background(background);
  if (top < 0) top = 0;
  if (left < 0) left = 0;
  if (bottom > SCREEN_ROWS - 1) bottom = SCREEN_ROWS - 1;
  if (right > SCREEN_COLS - 1) right = SCREEN_COLS - 1;
  // An inverted rectangle clears nothing; the cursor goes home all the same.
  if (top <= bottom && left <= right) {
    console_set_window(left + 1, top + 1, right + 1, bottom + 1);
    console_clear_window();
  }
  // Console positions count from the window's corner, so a window left narrowed would shift every
  // later place_cursor.
  console_set_window(1, 1, SCREEN_COLS, SCREEN_ROWS);
}

void set_highlight(bool on) {
  console_high_intensity(on);
}

void put_text(const char* text) {
  console_write_string(text);
}

void put_text_max(const char* text, uint8_t max) {
  // Stops at the terminator or at max, whichever comes first, and pads nothing: old characters
  // beyond a short text remain.
  for (int i = 0; i < max && text[i]; ++i) console_write_char(text[i]);
}

void put_unsigned(uint32_t value, uint16_t width) {
  // The width is a minimum: 42 in width 4 gets two leading blanks, while 12345 in width 3 still
  // takes five columns.
  console_write_formatted("%*lu", static_cast<int>(width), static_cast<unsigned long>(value));
}

void put_signed(int32_t value, uint16_t width) {
  console_write_formatted("%*ld", static_cast<int>(width), static_cast<long>(value));
}

void put_number(int16_t value, uint16_t width) {
  int32_t wide = value;
  if (wide <= 0)
    put_signed(wide, width);
  else
    put_unsigned(static_cast<uint32_t>(wide), width);
}

bool show_title_line(const char* name, const char* version, const char* author, const char* date) {
  set_colours(BLACK, RED);
  place_cursor(TITLE_LINE_ROW, 0);
  console_clear_to_eol();
  OwnedString line = str_concat(name, "   [ v ", version, " ]          ", author, ", ", date);
  // The row has already been cleared, so a failed allocation leaves it blank.
  if (!line) return false;
  int length = static_cast<int>(std::strlen(line.get()));
  // A 60-character line starts at column (80 - 60) / 2 = 10.
  int column = length > SCREEN_COLS ? 0 : (SCREEN_COLS - length) / 2;
  place_cursor(TITLE_LINE_ROW, column);
  put_text(line.get());
  return true;
}

void set_colours(int background, int foreground) {
  console_set_background(background);
  console_set_foreground(foreground);
}

void place_cursor(int row, int column) {
  console_goto(column + 1, row + 1);
}
