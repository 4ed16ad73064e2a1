/*
 * Answers the BIOS calls from the shared screen model and the installed device: mode, cursor shape
 * and scrolling act on the model, Caps Lock and clock ticks are asked of the device.
 */
#include "platform/bios.h"

#include "platform/device.h"
#include "platform/screen_model.h"

void bios_set_video_mode(uint8_t mode) {
  auto& m = screen_model();
  // A device that keeps the program's last screen (the page's) finds it as
  // the program left it.
  if (mode != VIDEO_MODE_TEXT_80X25) device().leave_full_screen();
  screen_model_reset(m);
  m.video_mode = mode;
  // Called after the reset, so the device enters on a model already holding the new mode.
  if (mode == VIDEO_MODE_TEXT_80X25) device().enter_full_screen();
}

uint8_t bios_get_video_mode() {
  return screen_model().video_mode;
}

void bios_set_cursor_shape(uint8_t start_line, uint8_t end_line) {
  auto& m = screen_model();
  m.cursor_start = start_line;
  m.cursor_end = end_line;
}

void bios_scroll(bool down, uint8_t lines, uint8_t attr, int top, int left, int bottom, int right) {
  if (top < 0) top = 0;
  if (left < 0) left = 0;
  if (bottom >= SCREEN_ROWS) bottom = SCREEN_ROWS - 1;
  if (right >= SCREEN_COLS) right = SCREEN_COLS - 1;
  if (top > bottom || left > right) return;
  auto& cells = screen_model().cells;
  int height = bottom - top + 1;
  int n = (lines == 0 || lines > height) ? height : lines;
  // Filling starts at the edge the text moves towards, so a row is copied before it is
  // overwritten: up by 2 in rows 5 to 9, row 5 takes 7, row 7 takes 9, and 8 and 9 go blank.
  for (int i = 0; i < height; ++i) {
    int r = down ? bottom - i : top + i;  // the row being filled
    int from = down ? r - n : r + n;      // where its contents come from
    bool inside = down ? from >= top : from <= bottom;
    for (int c = left; c <= right; ++c)
      cells[r][c] = inside ? cells[from][c] : ScreenCell{' ', attr};
  }
}

uint8_t bios_shift_state() {
  return device().caps_lock() ? SHIFT_STATE_CAPS_LOCK : 0;
}

uint32_t bios_clock_ticks() {
  return device().ticks_since_midnight();
}
