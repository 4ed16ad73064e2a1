#include "platform/terminal/terminal_output.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr size_t SEQUENCE_MAX = 128;  // one cursor move, weighed before it is sent
constexpr int REPEAT_MAX = 8;         // single-step moves repeated at most
constexpr int BRIDGE_MAX = 8;         // unchanged cells written again to get past them, at most
constexpr TerminalPen DEFAULT_PEN = {-1, -1, false, false, false};
// What lies around the screen in a larger terminal: black, as the PC's
// monitor was around its picture.
constexpr ScreenCell MARGIN_CELL = {' ', make_attr(BLACK, LIGHT_GREY)};

// Input reports an earlier program may have left on, switched off when the
// screen is taken so that none types itself in as keys: mouse reporting
// (clicks, drags, any motion; SGR and urxvt coordinates), focus events and
// bracketed paste. A terminal ignores the private modes it doesn't know.
constexpr char INPUT_REPORTS_OFF[] =
    "\033[?1000l\033[?1002l\033[?1003l\033[?1006l\033[?1015l\033[?1004l\033[?2004l";

// Copies a capability without its padding delays ("$<5>": only old terminals
// need them, and they would otherwise arrive as text), to dst when not null;
// answers its length.
size_t cap_bytes(const char* cap, char* dst) {
  size_t n = 0;
  for (const char* p = cap; p && *p;) {
    if (p[0] == '$' && p[1] == '<') {
      const char* q = p + 2;
      while ((*q >= '0' && *q <= '9') || *q == '.' || *q == '*' || *q == '/') ++q;
      if (*q == '>' && q > p + 2) {
        p = q + 1;
        continue;
      }
    }
    if (dst) dst[n] = *p;
    ++n;
    ++p;
  }
  return n;
}

// ---- sequences weighed before they are sent ------------------------------

struct Sequence {
  char bytes[SEQUENCE_MAX];
  size_t length;
  bool valid;  // every part exists and it fits
};

Sequence empty_sequence() {
  Sequence s;
  s.length = 0;
  s.valid = true;
  return s;
}

Sequence invalid_sequence() {
  Sequence s = empty_sequence();
  s.valid = false;
  return s;
}

void add_raw(Sequence& s, const char* bytes, size_t n) {
  if (!s.valid || s.length + n > SEQUENCE_MAX) {
    s.valid = false;
    return;
  }
  std::memcpy(s.bytes + s.length, bytes, n);
  s.length += n;
}

void add(Sequence& s, const char* cap) {
  if (!cap || !s.valid || s.length + cap_bytes(cap, nullptr) > SEQUENCE_MAX) {
    s.valid = false;
    return;
  }
  s.length += cap_bytes(cap, s.bytes + s.length);
}

// One capability as a sequence: not valid when the terminal lacks it.
Sequence sequence_of(const char* cap) {
  Sequence s = empty_sequence();
  add(s, cap);
  return s;
}

Sequence sequence_of(const char* cap, int p1, int p2 = 0) {
  return sequence_of(terminfo_params(cap, p1, p2));
}

Sequence joined(Sequence a, const Sequence& b) {
  if (!b.valid) a.valid = false;
  add_raw(a, b.bytes, b.length);
  return a;
}

void keep_shorter(Sequence& best, const Sequence& candidate) {
  if (candidate.valid && (!best.valid || candidate.length < best.length)) best = candidate;
}

// n single steps, or one counted move, whichever is shorter.
Sequence steps(const char* one, const char* counted, int n) {
  Sequence best = invalid_sequence();
  if (one && n <= REPEAT_MAX) {
    best = empty_sequence();
    for (int i = 0; i < n; ++i) add(best, one);
  }
  keep_shorter(best, sequence_of(counted, n));
  return best;
}

Sequence horizontal(const TerminalCaps& c, int from, int to) {
  if (from == to) return empty_sequence();
  Sequence best = to > from ? steps(c.cuf1, c.cuf, to - from) : steps(c.cub1, c.cub, from - to);
  keep_shorter(best, sequence_of(c.hpa, to));
  return best;
}

Sequence vertical(const TerminalCaps& c, int from, int to) {
  if (from == to) return empty_sequence();
  Sequence best = to > from ? steps(c.cud1, c.cud, to - from) : steps(c.cuu1, c.cuu, from - to);
  keep_shorter(best, sequence_of(c.vpa, to));
  return best;
}

// The shortest way from one cell to another (from_row -1: from anywhere).
// Moves down never leave the screen, so a line feed among them never scrolls.
Sequence cursor_move(const TerminalCaps& c, int from_row, int from_col, int row, int col) {
  if (from_row == row && from_col == col) return empty_sequence();
  Sequence best = sequence_of(c.cup, row, col);
  if (row == 0 && col == 0) keep_shorter(best, sequence_of(c.home));
  if (from_row >= 0 && from_col >= 0) {
    Sequence v = vertical(c, from_row, row);
    keep_shorter(best, joined(v, horizontal(c, from_col, col)));
    keep_shorter(best, joined(joined(sequence_of(c.cr), v), horizontal(c, 0, col)));
  }
  return best;
}

// ---- writing -------------------------------------------------------------

void put_raw(TerminalOutput& out, const char* bytes, size_t n) {
  if (out.length + n > OUTPUT_BUFFER_SIZE) output_flush(out);
  if (n > OUTPUT_BUFFER_SIZE) return;
  std::memcpy(out.bytes + out.length, bytes, n);
  out.length += n;
}

void put_cap(TerminalOutput& out, const char* cap) {
  if (!cap) return;
  size_t n = cap_bytes(cap, nullptr);
  if (out.length + n > OUTPUT_BUFFER_SIZE) output_flush(out);
  if (n > OUTPUT_BUFFER_SIZE) return;
  out.length += cap_bytes(cap, out.bytes + out.length);
}

void put_params(TerminalOutput& out, const char* cap, int p1, int p2 = 0) {
  put_cap(out, terminfo_params(cap, p1, p2));
}

bool contains(const char* s, const char* part) {
  return s && part && std::strstr(s, part) != nullptr;
}

// ---- how a cell looks ----------------------------------------------------

struct CellLook {
  TerminalPen pen;
  const Glyph* glyph;
  bool blank;  // a space: only its background shows
};

CellLook look_of(const TerminalOutput& out, ScreenCell cell) {
  const TerminalCaps& c = *out.caps;
  CellColours colours = cell_colours(cell.attr, c.colours);
  bool coloured = c.colours > 0;
  // Attributes only where they can be turned off again, and where the
  // terminal can show them together with colours.
  auto can = [&](const char* cap, int ncv_bit) {
    return c.sgr0 && cap && !(coloured && (c.ncv & ncv_bit));
  };
  CellLook l;
  l.pen = DEFAULT_PEN;
  if (coloured) {
    l.pen.fg = colours.foreground;
    l.pen.bg = colours.background;
  }
  l.pen.bold = colours.bold && can(c.bold, NCV_BOLD);
  l.pen.dim = colours.dim && can(c.dim, NCV_DIM);
  l.pen.reverse = colours.reverse && can(c.rev, NCV_REVERSE);
  l.glyph = &out.glyphs->of[colours.blank ? ' ' : cell.ch];
  l.blank = l.glyph->length == 1 && l.glyph->bytes[0] == ' ';
  return l;
}

bool same_glyph(const Glyph& a, const Glyph& b) {
  return a.length == b.length && a.line_drawing == b.line_drawing &&
         std::memcmp(a.bytes, b.bytes, a.length) == 0;
}

// Blanks too are sent with their own colours, though only the background
// shows: whatever the way the terminal got there, each cell then holds the
// same, and a redraw changes nothing.
bool looks_same(const CellLook& a, const CellLook& b) {
  return same_glyph(*a.glyph, *b.glyph) && a.pen == b.pen;
}

bool needs_sending(const TerminalOutput& out, int row, int col, ScreenCell cell) {
  if (!out.shown_valid) return true;
  ScreenCell was = out.shown[row][col];
  if (was.ch == cell.ch && was.attr == cell.attr) return false;
  return !looks_same(look_of(out, was), look_of(out, cell));
}

// ---- pen, line-drawing set, cursor ---------------------------------------

// What turning all attributes off does to what the terminal has.
void attributes_now_off(TerminalOutput& out) {
  out.pen = DEFAULT_PEN;
  out.pen_known = true;
  if (out.line_set != LineSet::off)
    out.line_set = contains(out.caps->sgr0, out.caps->rmacs) ? LineSet::off : LineSet::unknown;
}

void reset_attributes(TerminalOutput& out) {
  put_cap(out, out.caps->sgr0);
  attributes_now_off(out);
}

// Whether bytes[from, length) is one plain SGR sequence, ESC [ params m.
bool plain_sgr(const char* bytes, size_t from, size_t length) {
  if (length < from + 3 || bytes[from] != '\033' || bytes[from + 1] != '[' ||
      bytes[length - 1] != 'm')
    return false;
  for (size_t i = from + 2; i + 1 < length; ++i)
    if (!((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) return false;
  return true;
}

// Adds an attribute or colour sequence to those of one change of pen, as
// more parameters of the sequence before when both are plain SGR sequences.
// What would not fit goes out as it stands.
void add_sgr(TerminalOutput& out, Sequence& s, size_t& last_start, const char* cap) {
  if (!cap) return;
  Sequence piece = empty_sequence();
  add(piece, cap);
  if (!piece.valid || s.length + piece.length > SEQUENCE_MAX) {
    put_raw(out, s.bytes, s.length);
    s = empty_sequence();
    if (!piece.valid) {
      put_cap(out, cap);
      return;
    }
  }
  if (s.length > 0 && plain_sgr(s.bytes, last_start, s.length) &&
      plain_sgr(piece.bytes, 0, piece.length)) {
    s.bytes[s.length - 1] = ';';
    add_raw(s, piece.bytes + 2, piece.length - 2);
  } else {
    last_start = s.length;
    add_raw(s, piece.bytes, piece.length);
  }
}

void set_pen(TerminalOutput& out, const TerminalPen& want) {
  if (out.pen_known && out.pen == want) return;
  const TerminalCaps& c = *out.caps;
  const TerminalPen& have = out.pen;
  Sequence s = empty_sequence();
  size_t last_start = 0;
  if (!out.pen_known || (have.bold && !want.bold) || (have.dim && !want.dim) ||
      (have.reverse && !want.reverse) || (want.fg < 0 && have.fg >= 0) ||
      (want.bg < 0 && have.bg >= 0)) {
    add_sgr(out, s, last_start, c.sgr0);
    attributes_now_off(out);
  }
  if (want.bold && !out.pen.bold) add_sgr(out, s, last_start, c.bold);
  if (want.dim && !out.pen.dim) add_sgr(out, s, last_start, c.dim);
  if (want.reverse && !out.pen.reverse) add_sgr(out, s, last_start, c.rev);
  if (want.fg >= 0 && want.fg != out.pen.fg)
    add_sgr(out, s, last_start, terminfo_params(c.setaf, want.fg));
  if (want.bg >= 0 && want.bg != out.pen.bg)
    add_sgr(out, s, last_start, terminfo_params(c.setab, want.bg));
  put_raw(out, s.bytes, s.length);
  out.pen = want;
}

void set_line_set(TerminalOutput& out, const Glyph& g) {
  const TerminalCaps& c = *out.caps;
  LineSet want = g.line_drawing ? LineSet::on : LineSet::off;
  if (out.line_set != want) put_cap(out, g.line_drawing ? c.smacs : c.rmacs);
  out.line_set = want;
}

// The cells from the cursor up to col, unchanged, written again: a way there
// when they need neither another pen nor another set. cells: the model's row,
// from the terminal's column out.left on.
Sequence bridge(const TerminalOutput& out, const ScreenCell* cells, int row, int col) {
  if (!cells || out.row != row || out.col < out.left || col <= out.col ||
      col - out.col > BRIDGE_MAX || !out.pen_known)
    return invalid_sequence();
  Sequence s = empty_sequence();
  for (int c = out.col; c < col; ++c) {
    CellLook l = look_of(out, cells[c - out.left]);
    LineSet set = l.glyph->line_drawing ? LineSet::on : LineSet::off;
    if (out.line_set != set || !(out.pen == l.pen)) return invalid_sequence();
    add_raw(s, l.glyph->bytes, l.glyph->length);
  }
  return s;
}

bool pen_has_attributes(const TerminalPen& p) {
  return p.bold || p.dim || p.reverse;
}

// To a place of the terminal. cells: the model's row, whose unchanged cells
// may be written again on the way.
void move_to(TerminalOutput& out, int row, int col, const ScreenCell* cells) {
  if (out.row == row && out.col == col) return;
  const TerminalCaps& c = *out.caps;
  if (!c.msgr && out.pen_known && pen_has_attributes(out.pen)) reset_attributes(out);
  Sequence s = cursor_move(c, out.row, out.col, row, col);
  keep_shorter(s, bridge(out, cells, row, col));
  if (s.valid)
    put_raw(out, s.bytes, s.length);
  else
    put_params(out, c.cup, row, col);
  out.row = row;
  out.col = col;
}

// The model's cell at row, col to its place in the terminal.
void move_to_cell(TerminalOutput& out, int row, int col, const ScreenCell* cells) {
  move_to(out, out.top + row, out.left + col, cells);
}

// After the last column the cursor may wait there or have wrapped: unknown.
void advance(TerminalOutput& out, int n) {
  out.col += n;
  if (out.col >= out.cols) out.row = out.col = -1;
}

// Writing the terminal's bottom-right cell would scroll it (the model's
// cell at row, col).
bool last_cell_scrolls(const TerminalOutput& out, int row, int col) {
  return out.caps->am && !out.caps->xenl && out.top + row == out.rows - 1 &&
         out.left + col == out.cols - 1;
}

void write_cell(TerminalOutput& out, int row, int col, const ScreenCell* cells) {
  CellLook l = look_of(out, cells[col]);
  out.shown[row][col] = cells[col];
  bool margins_off = false;
  if (last_cell_scrolls(out, row, col)) {
    // Without a way to stop the wrap the cell is left as it is: the program
    // never draws on the last row.
    if (!out.caps->rmam || !out.caps->smam) return;
    margins_off = true;
  }
  move_to_cell(out, row, col, cells);
  set_pen(out, l.pen);  // first: turning attributes off may leave the line-drawing set
  set_line_set(out, *l.glyph);
  if (margins_off) put_cap(out, out.caps->rmam);
  put_raw(out, l.glyph->bytes, l.glyph->length);
  if (margins_off) put_cap(out, out.caps->smam);
  advance(out, 1);
}

// ---- erasing runs of blanks ----------------------------------------------

bool erasable(const TerminalOutput& out, const CellLook& l) {
  const TerminalCaps& c = *out.caps;
  return c.ech && l.blank && !l.pen.reverse && (c.bce || l.pen.bg < 0);
}

size_t erase_length(const TerminalCaps& c, int n) {
  Sequence s = sequence_of(c.ech, n);
  return s.valid ? s.length : SIZE_MAX;
}

// Between two of the model's cells of one row.
size_t move_length(const TerminalOutput& out, int row, int from_col, int col) {
  Sequence s =
      cursor_move(*out.caps, out.top + row, out.left + from_col, out.top + row, out.left + col);
  return s.valid ? s.length : SIZE_MAX / 2;
}

// Cells col.. that need sending and are blanks of the same look: how many.
int blank_run(const TerminalOutput& out, const ScreenCell* cells, int row, int col,
              const CellLook& first) {
  int end = col + 1;
  while (end < SCREEN_COLS && needs_sending(out, row, end, cells[end])) {
    CellLook l = look_of(out, cells[end]);
    if (!l.blank || !(l.pen == first.pen)) break;
    ++end;
  }
  return end - col;
}

// Whether erasing the run costs less than writing its spaces, counting the
// move on to the next cell to send in the row; always at the bottom-right
// cell that writing would scroll.
bool worth_erasing(const TerminalOutput& out, const ScreenCell* cells, int row, int col, int n) {
  const TerminalCaps& c = *out.caps;
  size_t erase = erase_length(c, n);
  if (erase == SIZE_MAX) return false;
  int end = col + n;
  if (last_cell_scrolls(out, row, end - 1)) return true;
  int next = end;
  while (next < SCREEN_COLS && !needs_sending(out, row, next, cells[next])) ++next;
  size_t write = static_cast<size_t>(n);
  if (next < SCREEN_COLS) {
    erase += move_length(out, row, col, next);
    write += move_length(out, row, end, next);
  }
  return erase < write;
}

void erase_run(TerminalOutput& out, const ScreenCell* cells, int row, int col, int n,
               const CellLook& l) {
  move_to_cell(out, row, col, cells);
  set_pen(out, l.pen);
  put_params(out, out.caps->ech, n);
  for (int c = col; c < col + n; ++c) out.shown[row][c] = cells[c];
}

void update_row(TerminalOutput& out, const ScreenCell* cells, int row) {
  // Most rows of most updates are as they were: one comparison, not 80.
  if (out.shown_valid && std::memcmp(out.shown[row], cells, sizeof out.shown[row]) == 0) return;
  for (int col = 0; col < SCREEN_COLS;) {
    if (!needs_sending(out, row, col, cells[col])) {
      out.shown[row][col] = cells[col];
      ++col;
      continue;
    }
    CellLook l = look_of(out, cells[col]);
    if (erasable(out, l)) {
      int n = blank_run(out, cells, row, col, l);
      if (worth_erasing(out, cells, row, col, n)) {
        erase_run(out, cells, row, col, n, l);
        col += n;
        continue;
      }
    }
    write_cell(out, row, col, cells);
    ++col;
  }
}

// ---- clearing, and the margin around the screen --------------------------

// Clears the terminal in the pen's colours (null: its own, as after all
// attributes off); erasing paints them only where the terminal has bce. The
// whole terminal becomes the scrolling region, so no line feed among the
// moves scrolls.
void clear_in(TerminalOutput& out, const TerminalPen* pen) {
  reset_attributes(out);
  if (pen) set_pen(out, *pen);
  put_params(out, out.caps->csr, 0, out.rows - 1);
  put_cap(out, out.caps->clear);
  out.row = out.col = 0;
  out.shown_valid = false;
}

bool has_margin(const TerminalOutput& out) {
  return out.rows > SCREEN_ROWS || out.cols > SCREEN_COLS;
}

// n blanks of the margin from a place of the terminal; the terminal's
// bottom-right cell, where writing would scroll, with the margins turned off
// or else left as it is.
void paint_margin_run(TerminalOutput& out, int row, int col, int n, const CellLook& l) {
  if (n <= 0) return;
  move_to(out, row, col, nullptr);
  set_pen(out, l.pen);
  set_line_set(out, *l.glyph);
  bool last = out.caps->am && !out.caps->xenl && row == out.rows - 1 && col + n == out.cols;
  int spaces = last ? n - 1 : n;
  for (int i = 0; i < spaces; ++i) put_raw(out, " ", 1);
  advance(out, spaces);
  if (last && out.caps->rmam && out.caps->smam) {
    put_cap(out, out.caps->rmam);
    put_raw(out, " ", 1);
    put_cap(out, out.caps->smam);
    advance(out, 1);
  }
}

// Clears the terminal with the margin around the screen black: by the clear
// itself where erasing paints the current background, else blank by blank.
// Without colours the terminal's own is all there is.
void clear_with_margin(TerminalOutput& out) {
  CellLook margin = look_of(out, MARGIN_CELL);
  if (out.caps->colours == 0) {
    clear_in(out, nullptr);
  } else if (out.caps->bce) {
    clear_in(out, &margin.pen);
  } else {
    clear_in(out, nullptr);
    int bottom = out.top + SCREEN_ROWS, right = out.left + SCREEN_COLS;
    for (int row = 0; row < out.rows; ++row) {
      if (row < out.top || row >= bottom) {
        paint_margin_run(out, row, 0, out.cols, margin);
      } else {
        paint_margin_run(out, row, 0, out.left, margin);
        paint_margin_run(out, row, right, out.cols - right, margin);
      }
    }
  }
}

CursorLook wanted_look(const ScreenModel& m) {
  bool on_screen = m.cursor_row >= 0 && m.cursor_row < SCREEN_ROWS && m.cursor_col >= 0 &&
                   m.cursor_col < SCREEN_COLS;
  if (cursor_is_hidden(m) || !on_screen) return CursorLook::hidden;
  return m.cursor_start < CURSOR_NORMAL_START ? CursorLook::block : CursorLook::normal;
}

void show_cursor(TerminalOutput& out, CursorLook look) {
  const TerminalCaps& c = *out.caps;
  if (out.look == CursorLook::hidden || out.look == CursorLook::unknown) put_cap(out, c.cnorm);
  if (out.look != look) put_cap(out, look == CursorLook::block ? c.cursor_block : c.cursor_default);
  out.look = look;
}

}  // namespace

void output_init(TerminalOutput& out, const TerminalCaps* caps, const GlyphTable* glyphs, int fd,
                 int rows, int cols) {
  out.caps = caps;
  out.glyphs = glyphs;
  out.fd = fd;
  out.length = 0;
  out.top = out.left = 0;
  output_set_size(out, rows, cols);
  output_forget(out);
}

// The screen in the middle of a larger terminal (the odd row or column
// left over goes below and to the right).
void output_set_size(TerminalOutput& out, int rows, int cols) {
  out.rows = rows;
  out.cols = cols;
  int top = rows > SCREEN_ROWS ? (rows - SCREEN_ROWS) / 2 : 0;
  int left = cols > SCREEN_COLS ? (cols - SCREEN_COLS) / 2 : 0;
  if (top != out.top || left != out.left) out.shown_valid = false;
  out.top = top;
  out.left = left;
}

void output_forget(TerminalOutput& out) {
  out.shown_valid = false;
  out.pen = DEFAULT_PEN;
  out.pen_known = false;
  out.line_set = out.caps->smacs && out.caps->rmacs ? LineSet::unknown : LineSet::off;
  out.row = out.col = -1;
  out.look = CursorLook::unknown;
}

void output_take_screen(TerminalOutput& out) {
  const TerminalCaps& c = *out.caps;
  put_cap(out, c.smcup);
  put_cap(out, c.enacs);
  put_cap(out, c.smkx ? c.smkx : c.rmkx);
  put_cap(out, c.rmir);
  put_raw(out, INPUT_REPORTS_OFF, sizeof INPUT_REPORTS_OFF - 1);
  output_forget(out);
}

size_t output_leaving_bytes(const TerminalCaps& c, char* buffer, size_t size) {
  const char* parts[] = {c.sgr0,
                         contains(c.sgr0, c.rmacs) ? nullptr : c.rmacs,
                         c.cnorm,
                         c.cursor_default,
                         c.smcup ? c.rmcup : c.clear,
                         c.rmkx,
                         c.bell_reset};
  size_t n = 0;
  for (const char* part : parts) {
    if (!part) continue;
    size_t length = cap_bytes(part, nullptr);
    if (n + length > size) break;
    n += cap_bytes(part, buffer + n);
  }
  return n;
}

void output_leave_screen(TerminalOutput& out) {
  char bytes[512];
  put_raw(out, bytes, output_leaving_bytes(*out.caps, bytes, sizeof bytes));
  output_forget(out);
}

void output_screen(TerminalOutput& out, const ScreenModel& m) {
  const TerminalCaps& c = *out.caps;
  if (!out.shown_valid) {  // then every cell is sent
    if (has_margin(out))
      clear_with_margin(out);
    else
      output_clear(out);
  }
  CursorLook look = wanted_look(m);
  if (look == CursorLook::hidden && out.look != CursorLook::hidden) {
    put_cap(out, c.civis);
    out.look = CursorLook::hidden;
  }
  for (int row = 0; row < SCREEN_ROWS; ++row) update_row(out, m.cells[row], row);
  out.shown_valid = true;
  if (look != CursorLook::hidden) {
    move_to_cell(out, m.cursor_row, m.cursor_col, m.cells[m.cursor_row]);
    show_cursor(out, look);
  }
}

void output_clear(TerminalOutput& out) {
  clear_in(out, nullptr);
}

void output_text(TerminalOutput& out, int row, int col, const char* text) {
  if (row < 0 || row >= out.rows || col < 0 || col >= out.cols) return;
  size_t n = std::strlen(text);
  size_t room = static_cast<size_t>(out.cols - col);
  if (n > room) n = room;
  if (n == room && out.caps->am && !out.caps->xenl && row == out.rows - 1) --n;
  if (n == 0) return;
  move_to(out, row, col, nullptr);
  for (size_t i = 0; i < n; ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    char c = b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '?';
    put_raw(out, &c, 1);
  }
  advance(out, static_cast<int>(n));
}

void output_hide_cursor(TerminalOutput& out) {
  if (out.look != CursorLook::hidden) put_cap(out, out.caps->civis);
  out.look = CursorLook::hidden;
}

void output_bytes(TerminalOutput& out, const char* s) {
  put_cap(out, s);
}

void output_flush(TerminalOutput& out) {
  size_t done = 0;
  while (done < out.length) {
    ssize_t w = ::write(out.fd, out.bytes + done, out.length - done);
    if (w > 0) {
      done += static_cast<size_t>(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{out.fd, POLLOUT, 0};
      if (poll(&p, 1, -1) < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) break;
    } else {
      break;  // the terminal is gone: the rest is dropped
    }
  }
  out.length = 0;
}
