/*
 * Turns the screen model into 32-bit pixels, one whole frame per call. Every cell is painted
 * first, glyph bits choosing between the two palette colours of its attribute, and the cursor goes
 * over them last. Nothing is kept between calls, so a frame drawn with the cursor off leaves no
 * trace of it.
 */
#include "platform/window/pure/vga_render.h"

#include "platform/window/pure/vga_font.h"

const uint32_t VGA_PALETTE[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

constexpr int LAST_SCAN_LINE = VGA_CELL_HEIGHT - 1;

// The nine pixels of one scan line of a glyph, the leftmost in bit 8.
unsigned cell_line_bits(uint8_t ch, int line) {
  unsigned bits = static_cast<unsigned>(VGA_FONT[ch][line]) << 1;
  // The ninth pixel is normally background; in this range it repeats the eighth, so lines join
  // across cells: a font byte 0x01 becomes 0x002, then 0x003.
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

}  // namespace

// On false the outputs may be unset or hold an empty range (first past last), so they count only
// on true.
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
  int first = 0, last = 0;
  // Checked before the cursor's position indexes the cells and the pixels below.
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
