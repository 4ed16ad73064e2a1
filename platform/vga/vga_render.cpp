#include "platform/vga/vga_render.h"

#include <cstring>

#include "platform/vga/vga_font.h"

const uint32_t VGA_PALETTE[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

constexpr int LAST_SCAN_LINE = VGA_CELL_HEIGHT - 1;

// The nine pixels of one scan line of a glyph, the leftmost in bit 8.
unsigned cell_line_bits(uint8_t ch, int line) {
  unsigned bits = static_cast<unsigned>(VGA_FONT[ch][line]) << 1;
  if (ch >= VGA_LINE_GRAPHICS_FIRST && ch <= VGA_LINE_GRAPHICS_LAST) bits |= (bits >> 1) & 1u;
  return bits;
}

void draw_cell(const ScreenCell& cell, int row, int col, uint32_t* pixels) {
  uint32_t fg = VGA_PALETTE[attr_foreground(cell.attr)];
  uint32_t bg = VGA_PALETTE[attr_background(cell.attr)];
  for (int line = 0; line < VGA_CELL_HEIGHT; ++line) {
    unsigned bits = cell_line_bits(cell.ch, line);
    uint32_t* p = pixels + (row * VGA_CELL_HEIGHT + line) * VGA_WIDTH + col * VGA_CELL_WIDTH;
    for (int x = 0; x < VGA_CELL_WIDTH; ++x)
      p[x] = (bits >> (VGA_CELL_WIDTH - 1 - x)) & 1u ? fg : bg;
  }
}

// The cursor's scan lines over its cell, in the cell's foreground, when it is
// on screen, shown and in its "on" half.
void draw_cursor(const ScreenModel& m, bool cursor_on, uint32_t* pixels) {
  int first = 0, last = 0;
  bool on_screen = m.cursor_row >= 0 && m.cursor_row < SCREEN_ROWS && m.cursor_col >= 0 &&
                   m.cursor_col < SCREEN_COLS;
  if (!cursor_on || !on_screen || !vga_cursor_lines(m, &first, &last)) return;
  uint32_t fg = VGA_PALETTE[attr_foreground(m.cells[m.cursor_row][m.cursor_col].attr)];
  for (int line = first; line <= last; ++line) {
    uint32_t* p = pixels + (m.cursor_row * VGA_CELL_HEIGHT + line) * VGA_WIDTH +
                  m.cursor_col * VGA_CELL_WIDTH;
    for (int x = 0; x < VGA_CELL_WIDTH; ++x) p[x] = fg;
  }
}

bool is_cursor_cell(const ScreenModel& m, int row, int col) {
  return row == m.cursor_row && col == m.cursor_col;
}

// The cells of m that differ from what is shown, and the cursor's cell where
// it was and where it is when the cursor changed; the spans drawn, by row.
int draw_changed_cells(const VgaShown& shown, const ScreenModel& m, bool cursor_on,
                       uint32_t* pixels, VgaRect* rects) {
  const ScreenModel& was = shown.model;
  bool cursor_changed = cursor_on != shown.cursor_on || was.cursor_row != m.cursor_row ||
                        was.cursor_col != m.cursor_col || was.cursor_start != m.cursor_start ||
                        was.cursor_end != m.cursor_end;
  bool cursor_cell_drawn = false;
  int count = 0;
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    int first = -1, last = -1;
    for (int col = 0; col < SCREEN_COLS; ++col) {
      const ScreenCell& a = was.cells[row][col];
      const ScreenCell& b = m.cells[row][col];
      bool cursor_cell = is_cursor_cell(m, row, col) || is_cursor_cell(was, row, col);
      if (a.ch == b.ch && a.attr == b.attr && !(cursor_changed && cursor_cell)) continue;
      draw_cell(b, row, col, pixels);
      cursor_cell_drawn = cursor_cell_drawn || is_cursor_cell(m, row, col);
      if (first < 0) first = col;
      last = col;
    }
    if (first >= 0)
      rects[count++] = VgaRect{first * VGA_CELL_WIDTH, row * VGA_CELL_HEIGHT,
                               (last - first + 1) * VGA_CELL_WIDTH, VGA_CELL_HEIGHT};
  }
  // The cursor takes the colour of the cell it stands on: drawing the cell
  // again draws the cursor again.
  if (cursor_cell_drawn) draw_cursor(m, cursor_on, pixels);
  return count;
}

}  // namespace

bool vga_cursor_lines(const ScreenModel& m, int* first, int* last) {
  if (cursor_is_hidden(m)) return false;
  if (m.cursor_start == CURSOR_NORMAL_START && m.cursor_end == CURSOR_NORMAL_END) {
    *first = VGA_NORMAL_CURSOR_FIRST_LINE;
    *last = VGA_NORMAL_CURSOR_LAST_LINE;
    return true;
  }
  *first = m.cursor_start & LAST_SCAN_LINE;
  *last = m.cursor_end > LAST_SCAN_LINE ? LAST_SCAN_LINE : m.cursor_end;
  return *first <= *last;
}

void vga_render(const ScreenModel& m, bool cursor_on, uint32_t* pixels) {
  for (int row = 0; row < SCREEN_ROWS; ++row)
    for (int col = 0; col < SCREEN_COLS; ++col) draw_cell(m.cells[row][col], row, col, pixels);
  draw_cursor(m, cursor_on, pixels);
}

int vga_render_changes(VgaShown& shown, const ScreenModel& m, bool cursor_on, uint32_t* pixels,
                       VgaRect* rects) {
  int count = 0;
  if (shown.drawn) {
    count = draw_changed_cells(shown, m, cursor_on, pixels, rects);
  } else {
    vga_render(m, cursor_on, pixels);
    rects[count++] = VgaRect{0, 0, VGA_WIDTH, VGA_HEIGHT};
  }
  std::memcpy(&shown.model, &m, sizeof m);
  shown.cursor_on = cursor_on;
  shown.drawn = true;
  return count;
}
