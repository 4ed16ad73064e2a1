/*
 * Holds the one screen that the drawing code changes through screen_model() and the readers below
 * look at.
 */
#include "platform/screen_model.h"

namespace {
ScreenModel the_screen = [] {
  ScreenModel m{};
  screen_model_reset(m);
  // The reset leaves video_mode alone, so it is set apart.
  m.video_mode = VIDEO_MODE_TERMINAL;
  return m;
}();
}  // namespace

ScreenModel& screen_model() {
  return the_screen;
}

void screen_model_reset(ScreenModel& m) {
  for (auto& row : m.cells)
    for (auto& cell : row) cell = {' ', ATTR_DEFAULT};
  m.attr = ATTR_DEFAULT;
  m.cursor_row = 0;
  m.cursor_col = 0;
  m.win_top = 0;
  m.win_left = 0;
  m.win_bottom = SCREEN_ROWS - 1;
  m.win_right = SCREEN_COLS - 1;
  m.cursor_start = CURSOR_NORMAL_START;
  m.cursor_end = CURSOR_NORMAL_END;
}

std::string screen_text(int row, int col, int length) {
  std::string s;
  if (row < 0 || row >= SCREEN_ROWS) return s;
  // Columns off the screen are skipped: col -2 with length 5 gives columns 0 to 2.
  for (int c = col; c < col + length && c < SCREEN_COLS; ++c)
    if (c >= 0) s += static_cast<char>(the_screen.cells[row][c].ch);
  return s;
}

std::string screen_row_text(int row) {
  return screen_text(row, 0, SCREEN_COLS);
}

// Row and col must lie on the screen; unlike screen_text, this doesn't clip them.
uint8_t screen_attr(int row, int col) {
  return the_screen.cells[row][col].attr;
}
uint8_t screen_char(int row, int col) {
  return the_screen.cells[row][col].ch;
}
