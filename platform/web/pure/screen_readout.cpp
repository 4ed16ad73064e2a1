/*
 * Turns a screen model into text or a flat run of bytes, and such bytes back into a model. Writer
 * and reader walk the cells in the same order and share the layout of the five bytes after them,
 * so they must change together.
 */
#include "platform/web/pure/screen_readout.h"

#include "platform/cp437.h"

namespace {

constexpr uint8_t OFF_SCREEN = 255;

void append_utf8(std::string& out, uint8_t ch) {
  char bytes[3];
  out.append(bytes, static_cast<size_t>(cp437_to_utf8(ch, bytes)));
}

// With a limit of 25, 24 stays 24, while -1 and 25 both become 255.
uint8_t place(int value, int limit) {
  return value >= 0 && value < limit ? static_cast<uint8_t>(value) : OFF_SCREEN;
}

}  // namespace

std::string screen_readout_text(const ScreenModel& m) {
  std::string text;
  for (const auto& row : m.cells) {
    for (const ScreenCell& cell : row) append_utf8(text, cell.ch);
    text += '\n';
  }
  return text;
}

void screen_readout_cells(const ScreenModel& m, bool cursor_on, uint8_t* out) {
  for (const auto& row : m.cells)
    for (const ScreenCell& cell : row) {
      *out++ = cell.ch;
      *out++ = cell.attr;
    }
  *out++ = place(m.cursor_row, SCREEN_ROWS);
  *out++ = place(m.cursor_col, SCREEN_COLS);
  *out++ = m.cursor_start;
  *out++ = m.cursor_end;
  *out = cursor_on ? 1 : 0;
}

void screen_readout_model(const uint8_t* bytes, ScreenModel* m, bool* cursor_on) {
  screen_model_reset(*m);
  for (auto& row : m->cells)
    for (ScreenCell& cell : row) {
      cell.ch = *bytes++;
      cell.attr = *bytes++;
    }
  // The loops have moved bytes past the cells, so index 0 is the cursor's row; a position off the
  // screen comes back as -1, whatever it was.
  m->cursor_row = bytes[0] == OFF_SCREEN ? -1 : bytes[0];
  m->cursor_col = bytes[1] == OFF_SCREEN ? -1 : bytes[1];
  m->cursor_start = bytes[2];
  m->cursor_end = bytes[3];
  *cursor_on = bytes[4] != 0;
}
