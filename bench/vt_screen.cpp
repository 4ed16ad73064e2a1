/*
 * Turns a stream of terminal output into a grid of cells, a cursor and a pen. vt_feed takes one
 * byte at a time and sends it on by parser state: plain bytes are decoded and printed, while
 * escape and control sequences move the cursor, erase, scroll or change the pen. Parser state and
 * half-read characters live in VtScreen, so a sequence may be split between two feeds. Rows and
 * columns count from 0 inside and from 1 in the sequences. Printing, line feeds and cursor moves
 * share wrap_pending, which delays the wrap at the right edge.
 */
#include "bench/vt_screen.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Kept as an int in VtScreen, whose initial 0 must stay GROUND. The two states ending in _ESCAPE
// mean that an ESC came inside a string, which ends if a backslash follows.
enum State { GROUND, ESCAPE, CSI, OSC, OSC_ESCAPE, CHARSET, STRING, STRING_ESCAPE };

constexpr int TAB_WIDTH = 8;
constexpr int MAX_CSI_PARAMS = 16;

// The DEC special graphics set, from '`' to '~', as the box characters it draws.
constexpr char32_t DEC_GRAPHICS[] = {
    U'◆', U'▒', U'␉', U'␌', U'␍', U'␊', U'°', U'±', U'␤', U'␋', U'┘', U'┐', U'┌', U'└', U'┼', U'⎺',
    U'⎻', U'─', U'⎼', U'⎽', U'├', U'┤', U'┴', U'┬', U'│', U'≤', U'≥', U'π', U'≠', U'£', U'·'};

VtCell blank(const VtScreen& s) {
  VtCell c;
  c.pen.bg = s.pen.bg;  // erasing paints the current background, as xterm does (bce)
  return c;
}

// Both ends are inclusive and cut to the row, and an empty range clears nothing. The row itself
// isn't checked.
void clear_cells(VtScreen& s, int row, int from, int to) {
  for (int c = std::max(from, 0); c <= std::min(to, VT_COLS - 1); ++c) s.cells[row][c] = blank(s);
}

void clear_rows(VtScreen& s, int from, int to) {
  for (int r = std::max(from, 0); r <= std::min(to, VT_ROWS - 1); ++r)
    clear_cells(s, r, 0, VT_COLS - 1);
}

// Moves rows top..bottom up by n (new blank rows at the bottom); negative n moves them down.
void scroll_region(VtScreen& s, int top, int bottom, int n) {
  if (top > bottom) return;
  int height = bottom - top + 1;
  if (n > 0) {
    // A count above the height just blanks the whole region.
    n = std::min(n, height);
    // Goes from the top down so that each row is read before it is overwritten. With rows 0 to 24
    // and n = 1, rows 1 to 24 land on 0 to 23 and row 24 is cleared.
    for (int r = top; r + n <= bottom; ++r) std::copy_n(s.cells[r + n], VT_COLS, s.cells[r]);
    clear_rows(s, bottom - n + 1, bottom);
  } else if (n < 0) {
    n = std::min(-n, height);
    // Goes from the bottom up, for the same reason in the other direction.
    for (int r = bottom; r - n >= top; --r) std::copy_n(s.cells[r - n], VT_COLS, s.cells[r]);
    clear_rows(s, top, top + n - 1);
  }
}

// Keeps the column. Scrolling happens only at the bottom margin; a cursor below the region stops
// at the last row of the screen.
void line_feed(VtScreen& s) {
  s.wrap_pending = false;
  if (s.row == s.bottom)
    scroll_region(s, s.top, s.bottom, 1);
  else if (s.row < VT_ROWS - 1)
    ++s.row;
}

void reverse_index(VtScreen& s) {
  s.wrap_pending = false;
  if (s.row == s.top)
    scroll_region(s, s.top, s.bottom, -1);
  else if (s.row > 0)
    --s.row;
}

// Keeps the cursor on the screen, whatever the scrolling region, and drops a pending wrap.
void move_to(VtScreen& s, int row, int col) {
  s.row = std::clamp(row, 0, VT_ROWS - 1);
  s.col = std::clamp(col, 0, VT_COLS - 1);
  s.wrap_pending = false;
}

void print(VtScreen& s, char32_t ch) {
  // The table starts at '`', so 'q' gives index 17, the horizontal line.
  if (s.line_drawing && ch >= U'`' && ch <= U'~') ch = DEC_GRAPHICS[ch - U'`'];
  // A character in column 79 leaves the cursor there, and the next one wraps first. A full last
  // row therefore doesn't scroll until more text comes.
  if (s.wrap_pending) {
    s.col = 0;
    line_feed(s);
  }
  s.cells[s.row][s.col] = VtCell{ch, s.pen};
  // Stored after translation, so a repeat draws the same box character even if the set has changed
  // since.
  s.last_printed = ch;
  if (s.col == VT_COLS - 1)
    s.wrap_pending = true;
  else
    ++s.col;
}

void set_alternate(VtScreen& s, bool on) {
  // Switching on twice would otherwise overwrite the saved normal screen with the alternate one.
  if (on == s.alternate) return;
  if (on) {
    std::copy_n(&s.cells[0][0], VT_ROWS * VT_COLS, &s.saved_main[0][0]);
    clear_rows(s, 0, VT_ROWS - 1);
  } else {
    std::copy_n(&s.saved_main[0][0], VT_ROWS * VT_COLS, &s.cells[0][0]);
  }
  s.alternate = on;
}

// Moves i to the last parameter it used, so the caller's loop doesn't read the colour's numbers as
// attributes: 38;5;208 at i = 0 returns 208 and leaves i at 2. An unknown form leaves i alone.
int colour_index(const int* p, int count, int& i) {
  // 38;5;N or 38;2;R;G;B (the latter kept as a marker: it isn't a palette colour).
  if (i + 2 < count && p[i + 1] == 5) {
    i += 2;
    return p[i];
  }
  if (i + 4 < count && p[i + 1] == 2) {
    i += 4;
    return 256;
  }
  return VT_DEFAULT_COLOUR;
}

void select_graphic_rendition(VtScreen& s, const int* p, int count) {
  if (count == 0) {
    s.pen = VtPen{};
    return;
  }
  // Parameters act from left to right on the same pen, so 0;1;31 resets it, then adds bold and
  // colour 1. An omitted one counts as 0, and unknown numbers are passed over. Bright colours
  // follow the first eight: 91 becomes 9.
  for (int i = 0; i < count; ++i) {
    int v = p[i] < 0 ? 0 : p[i];
    if (v == 0)
      s.pen = VtPen{};
    else if (v == 1)
      s.pen.flags |= VT_BOLD;
    else if (v == 2)
      s.pen.flags |= VT_DIM;
    else if (v == 4)
      s.pen.flags |= VT_UNDERLINE;
    else if (v == 5)
      s.pen.flags |= VT_BLINK;
    else if (v == 7)
      s.pen.flags |= VT_REVERSE;
    else if (v == 22)
      s.pen.flags &= static_cast<uint8_t>(~(VT_BOLD | VT_DIM));
    else if (v == 24)
      s.pen.flags &= static_cast<uint8_t>(~VT_UNDERLINE);
    else if (v == 25)
      s.pen.flags &= static_cast<uint8_t>(~VT_BLINK);
    else if (v == 27)
      s.pen.flags &= static_cast<uint8_t>(~VT_REVERSE);
    else if (v >= 30 && v <= 37)
      s.pen.fg = v - 30;
    else if (v == 38)
      s.pen.fg = colour_index(p, count, i);
    else if (v == 39)
      s.pen.fg = VT_DEFAULT_COLOUR;
    else if (v >= 40 && v <= 47)
      s.pen.bg = v - 40;
    else if (v == 48)
      s.pen.bg = colour_index(p, count, i);
    else if (v == 49)
      s.pen.bg = VT_DEFAULT_COLOUR;
    else if (v >= 90 && v <= 97)
      s.pen.fg = v - 90 + 8;
    else if (v >= 100 && v <= 107)
      s.pen.bg = v - 100 + 8;
  }
}

void private_mode(VtScreen& s, int mode, bool on) {
  if (mode == 25)
    s.cursor_visible = on;
  else if (mode == 47 || mode == 1047)
    set_alternate(s, on);
  else if (mode == 1049) {
    if (on) {
      // Saved before the switch so that leaving can put the cursor back. ESC 7 and CSI s use the
      // same position fields, so the latest save counts.
      s.saved_row = s.row, s.saved_col = s.col, s.saved_pen = s.pen;
      set_alternate(s, true);
    } else {
      set_alternate(s, false);
      move_to(s, s.saved_row, s.saved_col);
    }
  }
}

// Splits the parameters into p, then acts on the final byte. "5;;7" gives 5, -1, 7; parameters
// past MAX_CSI_PARAMS are dropped.
void control_sequence(VtScreen& s, char final) {
  // sequence holds the bytes after "ESC [" up to (not including) the final byte.
  const std::string& q = s.sequence;
  bool is_private = !q.empty() && (q[0] == '?' || q[0] == '>' || q[0] == '<' || q[0] == '=');
  bool has_space = q.find(' ') != std::string::npos;
  int p[MAX_CSI_PARAMS];
  int count = 0;
  {
    size_t i = is_private ? 1 : 0;
    int value = -1;  // -1: omitted
    for (; i < q.size(); ++i) {
      char c = q[i];
      if (c >= '0' && c <= '9') {
        value = (value < 0 ? 0 : value) * 10 + (c - '0');
        // Keeps a long run of digits from overflowing, and leaves room for adding a cursor
        // position later.
        if (value > 100000) value = 100000;
      } else if (c == ';' || c == ':') {
        if (count < MAX_CSI_PARAMS) p[count++] = value;
        value = -1;
      }
    }
    // A separator promises one more parameter, so "5;" gives 5 and -1, while an empty sequence
    // gives none.
    if ((value >= 0 || count > 0) && count < MAX_CSI_PARAMS) p[count++] = value;
  }
  // Zero counts as omitted, so CSI 0 A moves up one row. The index is checked first because p is
  // unset beyond count.
  auto arg = [&](int i, int fallback) { return i < count && p[i] > 0 ? p[i] : fallback; };
  if (has_space) {
    if (final == 'q') s.cursor_style = count > 0 && p[0] > 0 ? p[0] : 0;
    return;
  }
  // Returns for every private sequence, or one such as CSI > 4 m would be taken for underline.
  if (is_private) {
    if (q[0] == '?' && (final == 'h' || final == 'l'))
      for (int i = 0; i < count; ++i) private_mode(s, p[i], final == 'h');
    return;
  }
  switch (final) {
    case 'H':
    case 'f':
      // CSI 5;10 H goes to row 4, column 9; without parameters it goes to the top left corner.
      move_to(s, arg(0, 1) - 1, arg(1, 1) - 1);
      break;
    case 'A':
      // Stops at the top margin when the cursor starts at or below it, otherwise at row 0. Moving
      // down mirrors this with the bottom margin.
      move_to(s, std::max(s.row - arg(0, 1), s.row >= s.top ? s.top : 0), s.col);
      break;
    case 'B':
    case 'e':
      move_to(s, std::min(s.row + arg(0, 1), s.row <= s.bottom ? s.bottom : VT_ROWS - 1), s.col);
      break;
    case 'C':
    case 'a':
      move_to(s, s.row, s.col + arg(0, 1));
      break;
    case 'D':
      move_to(s, s.row, s.col - arg(0, 1));
      break;
    case 'E':
      move_to(s, s.row + arg(0, 1), 0);
      break;
    case 'F':
      move_to(s, s.row - arg(0, 1), 0);
      break;
    case 'G':
    case '`':
      move_to(s, s.row, arg(0, 1) - 1);
      break;
    case 'd':
      move_to(s, arg(0, 1) - 1, s.col);
      break;
    case 'J': {
      // 0 erases from the cursor to the end, 1 from the start through the cursor, and other values
      // the whole screen. The cursor stays put.
      int mode = count > 0 && p[0] > 0 ? p[0] : 0;
      if (mode == 0)
        clear_cells(s, s.row, s.col, VT_COLS - 1), clear_rows(s, s.row + 1, VT_ROWS - 1);
      else if (mode == 1)
        clear_rows(s, 0, s.row - 1), clear_cells(s, s.row, 0, s.col);
      else
        clear_rows(s, 0, VT_ROWS - 1);
      break;
    }
    case 'K': {
      int mode = count > 0 && p[0] > 0 ? p[0] : 0;
      if (mode == 0)
        clear_cells(s, s.row, s.col, VT_COLS - 1);
      else if (mode == 1)
        clear_cells(s, s.row, 0, s.col);
      else
        clear_cells(s, s.row, 0, VT_COLS - 1);
      // The next character then goes into the last column instead of onto the next row.
      s.wrap_pending = false;
      break;
    }
    case 'X':
      clear_cells(s, s.row, s.col, s.col + arg(0, 1) - 1);
      break;
    case '@': {
      int n = std::min(arg(0, 1), VT_COLS - s.col);
      // Shifts from the right edge so that no cell is overwritten before it is copied. With n cut
      // to the rest of the row, inserting 5 at column 78 just blanks columns 78 and 79.
      for (int c = VT_COLS - 1; c >= s.col + n; --c) s.cells[s.row][c] = s.cells[s.row][c - n];
      clear_cells(s, s.row, s.col, s.col + n - 1);
      break;
    }
    case 'P': {
      int n = std::min(arg(0, 1), VT_COLS - s.col);
      // Deleting 3 at column 70 moves columns 73 to 79 to 70 to 76 and blanks 77 to 79.
      for (int c = s.col; c + n < VT_COLS; ++c) s.cells[s.row][c] = s.cells[s.row][c + n];
      clear_cells(s, s.row, VT_COLS - n, VT_COLS - 1);
      break;
    }
    case 'L':
      // Inserting moves the rows from the cursor to the bottom margin down, hence the negative
      // count; rows above the cursor stay. Outside the region nothing happens.
      if (s.row >= s.top && s.row <= s.bottom) scroll_region(s, s.row, s.bottom, -arg(0, 1));
      break;
    case 'M':
      if (s.row >= s.top && s.row <= s.bottom) scroll_region(s, s.row, s.bottom, arg(0, 1));
      break;
    case 'S':
      scroll_region(s, s.top, s.bottom, arg(0, 1));
      break;
    case 'T':
      scroll_region(s, s.top, s.bottom, -arg(0, 1));
      break;
    case 'b':
      // At most one screenful, so a huge count can't hold up the parser.
      for (int i = 0, n = std::min(arg(0, 1), VT_ROWS * VT_COLS); i < n; ++i)
        print(s, s.last_printed);
      break;
    case 'm':
      select_graphic_rendition(s, p, count);
      break;
    case 'r': {
      // CSI 5;20 r sets rows 4 to 19. A region of fewer than two rows, or one past the screen,
      // leaves the old one in force, but the cursor goes to the corner either way.
      int top = arg(0, 1) - 1, bottom = arg(1, VT_ROWS) - 1;
      if (top < bottom && bottom < VT_ROWS) s.top = top, s.bottom = bottom;
      move_to(s, 0, 0);
      break;
    }
    case 's':
      s.saved_row = s.row, s.saved_col = s.col;
      break;
    case 'u':
      move_to(s, s.saved_row, s.saved_col);
      break;
    default:
      break;  // window reports, device attributes and the like change no cell
  }
}

void escape(VtScreen& s, char c) {
  // Single-byte escapes are finished here; those that go on set their own state below.
  s.state = GROUND;
  switch (c) {
    case '[':
      s.state = CSI, s.sequence.clear();
      break;
    case ']':
      s.state = OSC;
      break;
    case 'P':
    case '_':
    case '^':
      s.state = STRING;
      break;
    case '(':
    case ')':
    case '*':
    case '+':
      // Remembers which set is being chosen until vt_feed gets the byte that names it.
      s.state = CHARSET, s.sequence.assign(1, c);
      break;
    case '7':
      s.saved_row = s.row, s.saved_col = s.col, s.saved_pen = s.pen;
      break;
    case '8':
      move_to(s, s.saved_row, s.saved_col), s.pen = s.saved_pen;
      break;
    case 'D':
      line_feed(s);
      break;
    case 'E':
      s.col = 0, line_feed(s);
      break;
    case 'M':
      reverse_index(s);
      break;
    case 'c':
      vt_reset(s);
      break;
    default:
      break;  // keypad modes and the like
  }
}

void control(VtScreen& s, unsigned char b) {
  switch (b) {
    case '\r':
      s.col = 0, s.wrap_pending = false;
      break;
    case '\n':
    case '\v':
    case '\f':
      line_feed(s);
      break;
    case '\b':
      if (s.col > 0) --s.col;
      s.wrap_pending = false;
      break;
    case '\t':
      // Goes to the next multiple of 8 without touching cells: column 3 goes to 8, and column 79
      // stays, since move_to cuts 80 back.
      move_to(s, s.row, (s.col / TAB_WIDTH + 1) * TAB_WIDTH);
      break;
    case '\a':
      ++s.bells;
      break;
    case 0x0e:
      break;  // shift out and in: G1 isn't used by the terminals we model
    case 0x0f:
      break;
    case 0x1b:
      s.state = ESCAPE;
      break;
    default:
      break;
  }
}

void ground_byte(VtScreen& s, unsigned char b) {
  if (s.utf8_need > 0) {
    if ((b & 0xC0) == 0x80) {
      s.utf8[s.utf8_have++] = b;
      if (s.utf8_have == s.utf8_need) {
        // The mask drops the length bits of the first byte: for 3 bytes 0x7F >> 3 is 0x0F. E2 94
        // 80 starts as 2, then becomes 0x94 and 0x2500.
        char32_t ch = s.utf8[0] & (0x7F >> s.utf8_need);
        for (int i = 1; i < s.utf8_need; ++i) ch = (ch << 6) | (s.utf8[i] & 0x3F);
        s.utf8_need = 0;
        print(s, ch);
      }
      return;
    }
    // A character cut short shows as one replacement mark. The byte that cut it is then handled on
    // its own, so an ESC there still starts a sequence.
    s.utf8_need = 0;
    print(s, U'\uFFFD');
  }
  if (b < 0x20 || b == 0x7F) {
    control(s, b);
  } else if (b < 0x80) {
    print(s, b);
  } else {
    // 0 means a byte that can't start a character, such as a stray continuation byte.
    int need = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (need == 0) {
      print(s, U'\uFFFD');
      return;
    }
    s.utf8[0] = b;
    s.utf8_have = 1;
    s.utf8_need = need;
  }
}

}  // namespace

void vt_reset(VtScreen& s) {
  // Clears the parser state, margins and bell count too, not just the cells.
  s = VtScreen{};
}

void vt_feed(VtScreen& s, const char* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    switch (s.state) {
      case GROUND:
        ground_byte(s, b);
        break;
      case ESCAPE:
        escape(s, static_cast<char>(b));
        break;
      case CSI:
        if (b >= 0x40 && b <= 0x7E) {
          s.state = GROUND;
          control_sequence(s, static_cast<char>(b));
        } else if (b == 0x1b) {
          // An ESC drops the unfinished sequence and starts a new one.
          s.state = ESCAPE;
        } else if (b >= 0x20) {
          s.sequence.push_back(static_cast<char>(b));
        } else {
          control(s, b);  // C0 controls act even inside a sequence
        }
        break;
      case OSC:
        // The text is skipped up to a BEL or ESC backslash.
        if (b == '\a')
          s.state = GROUND;
        else if (b == 0x1b)
          s.state = OSC_ESCAPE;
        break;
      case OSC_ESCAPE:
        s.state = b == '\\' ? GROUND : OSC;
        break;
      case CHARSET:
        // Only a choice for G0 matters: '0' turns line drawing on and any other set turns it off.
        if (s.sequence[0] == '(') s.line_drawing = b == '0';
        s.state = GROUND;
        break;
      case STRING:
        // Unlike OSC, a BEL doesn't end these strings.
        if (b == 0x1b) s.state = STRING_ESCAPE;
        break;
      case STRING_ESCAPE:
        s.state = b == '\\' ? GROUND : STRING;
        break;
    }
  }
}

std::string vt_row_text(const VtScreen& s, int row) {
  return vt_cells_text(s, row, 0, VT_COLS);
}

// A count past the right edge is cut there, but row and col must lie on the screen.
std::string vt_cells_text(const VtScreen& s, int row, int col, int count) {
  std::string out;
  for (int c = col; c < col + count && c < VT_COLS; ++c) {
    char32_t ch = s.cells[row][c].ch;
    if (ch < 0x80) {
      out += static_cast<char>(ch);
    } else if (ch < 0x800) {
      out += static_cast<char>(0xC0 | (ch >> 6));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
      out += static_cast<char>(0xE0 | (ch >> 12));
      out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (ch >> 18));
      out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    }
  }
  return out;
}

int vt_utf8_length(char32_t ch) {
  return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
}

bool vt_cells_look_same(const VtCell& a, const VtCell& b) {
  // Reverse video paints a blank in the foreground colour, so a reversed blank with foreground 1
  // matches a plain one with background 1.
  auto shown_bg = [](const VtCell& c) { return c.pen.flags & VT_REVERSE ? c.pen.fg : c.pen.bg; };
  bool a_blank = a.ch == U' ' && !(a.pen.flags & VT_UNDERLINE);
  bool b_blank = b.ch == U' ' && !(b.pen.flags & VT_UNDERLINE);
  // An underlined space doesn't count as blank, since its line shows; a blank never matches a cell
  // that isn't one.
  if (a_blank || b_blank) return a_blank && b_blank && shown_bg(a) == shown_bg(b);
  return a.ch == b.ch && a.pen == b.pen;
}
