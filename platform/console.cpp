/*
 * Writes text into the shared screen model through its cursor, current attribute and window.
 * Callers pass 1-based positions, which are turned into the model's 0-based rows and columns.
 * Nothing here calls the device, so these operations change the model alone.
 */
#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/screen_model.h"

namespace {

void scroll_window_up(ScreenModel& m) {
  // Top row first, so each row is copied before it is overwritten; a one-row window is just
  // blanked.
  for (int r = m.win_top; r < m.win_bottom; ++r)
    for (int c = m.win_left; c <= m.win_right; ++c) m.cells[r][c] = m.cells[r + 1][c];
  for (int c = m.win_left; c <= m.win_right; ++c) m.cells[m.win_bottom][c] = {' ', m.attr};
}

}  // namespace

void console_set_foreground(int colour) {
  auto& m = screen_model();
  m.attr = static_cast<uint8_t>((m.attr & ATTR_BG_MASK) | (colour & ATTR_FG_MASK));
}

void console_set_background(int colour) {
  auto& m = screen_model();
  m.attr = static_cast<uint8_t>((m.attr & ~ATTR_BG_MASK) | ((colour & 7) << 4));
}

void console_high_intensity(bool on) {
  auto& m = screen_model();
  m.attr = on ? (m.attr | ATTR_HIGH_INTENSITY) : (m.attr & ~ATTR_HIGH_INTENSITY);
}

void console_goto(int column, int row) {
  auto& m = screen_model();
  // With win_top at 4, row 3 lands on model row 4 + 3 - 1 = 6.
  int r = m.win_top + row - 1;
  int c = m.win_left + column - 1;
  if (row < 1 || column < 1 || r > m.win_bottom || c > m.win_right) return;
  m.cursor_row = r;
  m.cursor_col = c;
}

void console_write_char(char ch) {
  auto& m = screen_model();
  // The cursor can stand outside a window that was just narrowed; writes go to
  // the window all the same.
  if (m.cursor_row < m.win_top || m.cursor_row > m.win_bottom || m.cursor_col < m.win_left ||
      m.cursor_col > m.win_right) {
    m.cursor_row = m.win_top;
    m.cursor_col = m.win_left;
  }
  m.cells[m.cursor_row][m.cursor_col] = {static_cast<uint8_t>(ch), m.attr};
  // The wrap comes right after the write, so filling the bottom-right cell scrolls at once and
  // leaves the cursor at the left of a blank bottom row.
  if (++m.cursor_col > m.win_right) {
    m.cursor_col = m.win_left;
    if (++m.cursor_row > m.win_bottom) {
      scroll_window_up(m);
      m.cursor_row = m.win_bottom;
    }
  }
}

void console_write_string(const char* s) {
  for (; *s; ++s) console_write_char(*s);
}

void console_clear_to_eol() {
  auto& m = screen_model();
  for (int c = m.cursor_col; c <= m.win_right; ++c) m.cells[m.cursor_row][c] = {' ', m.attr};
}

void console_set_window(int left, int top, int right, int bottom) {
  // A bad rectangle leaves both window and cursor as they were.
  if (left < 1 || top < 1 || right > SCREEN_COLS || bottom > SCREEN_ROWS || left > right ||
      top > bottom)
    return;
  auto& m = screen_model();
  // Columns 11-70 become 10-69, both ends included.
  m.win_left = left - 1;
  m.win_top = top - 1;
  m.win_right = right - 1;
  m.win_bottom = bottom - 1;
  m.cursor_row = m.win_top;
  m.cursor_col = m.win_left;
}

void console_clear_window() {
  auto& m = screen_model();
  for (int r = m.win_top; r <= m.win_bottom; ++r)
    for (int c = m.win_left; c <= m.win_right; ++c) m.cells[r][c] = {' ', m.attr};
  m.cursor_row = m.win_top;
  m.cursor_col = m.win_left;
}

void console_write_formatted(const char* format, ...) {
  char buffer[SCREEN_ROWS * SCREEN_COLS + 1];
  va_list args, again;
  va_start(args, format);
  // The first vsnprintf uses up args, so a second pass needs its own copy.
  va_copy(again, args);
  int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // The length returned leaves out the terminator, so one equal to the buffer size already means
  // the text was cut.
  if (length >= static_cast<int>(sizeof buffer)) {
    // A field wider than the screen: its digits come last, so the whole text
    // is formatted on the heap rather than cut.
    char* whole = static_cast<char*>(std::malloc(static_cast<std::size_t>(length) + 1));
    if (whole) {
      std::vsnprintf(whole, static_cast<std::size_t>(length) + 1, format, again);
      console_write_string(whole);
      std::free(whole);
      va_end(again);
      return;
    }
  }
  va_end(again);
  // Also reached when malloc fails, and then writes the cut text; a negative length, a formatting
  // error, writes nothing.
  if (length > 0) console_write_string(buffer);
}

void console_normal_cursor() {
  auto& m = screen_model();
  m.cursor_start = CURSOR_NORMAL_START;
  m.cursor_end = CURSOR_NORMAL_END;
}

uint8_t console_attribute() {
  return screen_model().attr;
}
