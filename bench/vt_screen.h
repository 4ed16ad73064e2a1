// A small model of the terminal the program draws on (an xterm-like VT100 of
// 80x25): fed the bytes the program writes, it keeps the cells, the pen, the
// cursor and its look, so the benchmark can tell what is on the screen.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int VT_ROWS = 25, VT_COLS = 80;
inline constexpr int VT_DEFAULT_COLOUR = -1;

enum : uint8_t { VT_BOLD = 1, VT_REVERSE = 2, VT_UNDERLINE = 4, VT_BLINK = 8, VT_DIM = 16 };

struct VtPen {
  int fg = VT_DEFAULT_COLOUR, bg = VT_DEFAULT_COLOUR;  // 0-255 or default
  uint8_t flags = 0;
  bool operator==(const VtPen&) const = default;
};

struct VtCell {
  char32_t ch = U' ';
  VtPen pen;
};

struct VtScreen {
  VtCell cells[VT_ROWS][VT_COLS];
  VtCell saved_main[VT_ROWS][VT_COLS];  // the normal screen while the alternate one is up
  bool alternate = false;
  VtPen pen;
  int row = 0, col = 0;
  bool wrap_pending = false;  // the last column was just written
  bool cursor_visible = true;
  int cursor_style = 0;  // last DECSCUSR value
  int saved_row = 0, saved_col = 0;
  VtPen saved_pen;
  int top = 0, bottom = VT_ROWS - 1;  // scrolling region
  bool line_drawing = false;          // G0 is the DEC special graphics set
  char32_t last_printed = U' ';
  int bells = 0;
  // Parser state between feeds.
  int state = 0;
  std::string sequence;
  unsigned char utf8[4];
  int utf8_have = 0, utf8_need = 0;
};

void vt_reset(VtScreen& s);
void vt_feed(VtScreen& s, const char* bytes, size_t n);
inline void vt_feed(VtScreen& s, const std::string& bytes) {
  vt_feed(s, bytes.data(), bytes.size());
}

// A row's characters as UTF-8, trailing blanks kept; or count cells of it from col.
std::string vt_row_text(const VtScreen& s, int row);
std::string vt_cells_text(const VtScreen& s, int row, int col, int count);
// Bytes of a character in UTF-8.
int vt_utf8_length(char32_t ch);
// Whether two cells look the same: a blank's foreground and underline-free
// flags don't show, so they don't count.
bool vt_cells_look_same(const VtCell& a, const VtCell& b);
