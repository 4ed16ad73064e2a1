// A terminal played with the program's bytes by libvterm, a terminal emulator
// written apart from this program, so that tests and the benchmark check the
// bytes against how a real terminal reads them: each cell's character,
// colours and attributes, the cursor and its look. Behaves as xterm does
// (erasing paints the current background; writing the last column wraps only
// at the next character), or else wraps at once after the last column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr int VT_DEFAULT_COLOUR = -1;  // the terminal's own colour
inline constexpr int VT_RGB_COLOUR = 256;     // a direct colour, not one of the palette

enum : uint8_t { VT_BOLD = 1, VT_REVERSE = 2, VT_UNDERLINE = 4, VT_BLINK = 8, VT_ITALIC = 16 };

struct VtPen {
  int fg = VT_DEFAULT_COLOUR, bg = VT_DEFAULT_COLOUR;  // 0-255, or the terminal's own
  uint8_t flags = 0;
  bool operator==(const VtPen&) const = default;
};

struct VtCell {
  char32_t ch = U' ';
  VtPen pen;
  bool operator==(const VtCell&) const = default;
};

// What the terminal shows at one moment: a value, to keep and compare.
struct VtScreen {
  int rows = 0, cols = 0;
  std::vector<VtCell> cells;  // row by row
  VtPen pen;                  // what the next character is written with
  int row = 0, col = 0;       // the cursor
  bool cursor_visible = true;
  int cursor_style = 0;  // as DECSCUSR numbers it: 1 blinking block, 2 steady block, ...
  int bells = 0;
  int moves = 0;        // times some contents moved: scrolls, insertions, deletions
  std::string unknown;  // controls and sequences it did not recognise
};

struct VtTerminal;
struct VtTerminalFree {
  void operator()(VtTerminal* t) const;
};
using VtTerminalPtr = std::unique_ptr<VtTerminal, VtTerminalFree>;

// A terminal of that size, reading UTF-8; null when libvterm can't make one.
// wraps_at_once: as a terminal with automatic margins but without xterm's
// delay (terminfo's am without xenl), where writing the last column moves the
// cursor to the next row at once, and on the last row scrolls.
VtTerminalPtr vt_open(int rows, int cols, bool wraps_at_once = false);
void vt_resize(VtTerminal& t, int rows, int cols);
void vt_feed(VtTerminal& t, const char* bytes, size_t n);
inline void vt_feed(VtTerminal& t, const std::string& bytes) {
  vt_feed(t, bytes.data(), bytes.size());
}
// What it shows after everything fed so far.
const VtScreen& vt_screen(const VtTerminal& t);
// Whether the last column was just written, so that the next character
// would not land under the cursor but on the next row (libvterm doesn't
// tell: found by replaying all that was fed, and one character more, on
// another terminal).
bool vt_wrap_pending(const VtTerminal& t);

const VtCell& vt_cell(const VtScreen& s, int row, int col);
const VtCell* vt_row(const VtScreen& s, int row);
// A row's characters as UTF-8, trailing blanks kept; or count cells of it from col.
std::string vt_row_text(const VtScreen& s, int row);
std::string vt_cells_text(const VtScreen& s, int row, int col, int count);
// Bytes of a character in UTF-8.
int vt_utf8_length(char32_t ch);
// Whether two cells look the same: a blank's foreground and other flags than
// underline don't show, so they don't count.
bool vt_cells_look_same(const VtCell& a, const VtCell& b);
