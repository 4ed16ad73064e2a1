// The VGA's text mode 3 drawn from the screen model: 720x400 pixels, cells of
// 9x16, the 16 colours of the VGA and its hardware cursor.
#pragma once

#include <cstdint>

#include "platform/screen_model.h"

inline constexpr int VGA_CELL_WIDTH = 9;
inline constexpr int VGA_CELL_HEIGHT = 16;
inline constexpr int VGA_WIDTH = SCREEN_COLS * VGA_CELL_WIDTH;    // 720
inline constexpr int VGA_HEIGHT = SCREEN_ROWS * VGA_CELL_HEIGHT;  // 400
inline constexpr int VGA_PIXELS = VGA_WIDTH * VGA_HEIGHT;

// The line-drawing codes whose ninth column repeats the eighth, so that
// horizontal lines join from cell to cell.
inline constexpr uint8_t VGA_LINE_GRAPHICS_FIRST = 0xC0;
inline constexpr uint8_t VGA_LINE_GRAPHICS_LAST = 0xDF;

// The VGA's normal cursor: the scan lines text mode 3 shows for the BIOS's
// normal shape (the two lines under the character).
inline constexpr int VGA_NORMAL_CURSOR_FIRST_LINE = 13;
inline constexpr int VGA_NORMAL_CURSOR_LAST_LINE = 14;

// The 16 colours as 0xRRGGBB, from the VGA's levels 0x00, 0x55, 0xAA, 0xFF.
extern const uint32_t VGA_PALETTE[16];

// The scan lines the cursor covers, first and last (0-15); false when hidden.
bool vga_cursor_lines(const ScreenModel& m, int* first, int* last);

// Draws the whole screen into pixels (VGA_PIXELS of 0xRRGGBB, row by row).
// cursor_on is the blink phase: the cursor is drawn only in its "on" half.
void vga_render(const ScreenModel& m, bool cursor_on, uint32_t* pixels);

// A part of the picture, in pixels.
struct VgaRect {
  int x, y, width, height;
};

// The most parts one update draws: a span on each row.
inline constexpr int VGA_MAX_RECTS = SCREEN_ROWS;

// What a picture shows: the model and the cursor's phase it was last drawn
// with; nothing yet until drawn.
struct VgaShown {
  ScreenModel model;
  bool cursor_on;
  bool drawn;
};

// Brings pixels, which hold the picture of shown, up to m with the cursor in
// phase cursor_on, drawing only the cells that differ and, when the cursor
// changed (its phase, place or shape), its cell where it was and where it is;
// the whole screen when nothing was drawn yet. Notes m as shown. Answers how
// many parts of the picture changed, stored in rects (room for
// VGA_MAX_RECTS), top to bottom: on each row the span from its first to its
// last cell drawn; the whole picture, one part, when nothing was drawn yet.
int vga_render_changes(VgaShown& shown, const ScreenModel& m, bool cursor_on, uint32_t* pixels,
                       VgaRect* rects);
