/*
 * Wraps libvterm as a terminal whose screen tests can inspect. vt_feed passes bytes to libvterm,
 * whose callbacks mark damaged rows and record properties, bells, moves and unrecognised
 * sequences; refresh then copies the damaged rows, the cursor and the pen into shown, which
 * vt_screen hands out. An optional mode imitates terminals that wrap as soon as the last column is
 * written, with a small lexer to tell written characters from escape sequences. The bytes fed are
 * also kept, so that vt_wrap_pending can replay them into a second terminal.
 */
#include "terminal_model/vt_screen.h"

#include <vterm.h>

#include <algorithm>

#include "support/common/utf8.h"

// Where the bytes stand between sequences, as far as telling when a
// character has been written needs (for wrapping at once).
enum class Lexer { ground, escape, sequence, charset, string };

struct VtTerminal {
  VTerm* vt;
  VTermScreen* screen;
  VtScreen shown;
  std::vector<bool> damaged;  // rows to read again after a feed
  bool cursor_blink;
  int cursor_shape;
  std::string fed;  // everything fed, for vt_wrap_pending's replay
  bool wraps_at_once;
  Lexer lexer;
  int utf8_left;        // continuation bytes the character still needs
  std::string partial;  // the start of a UTF-8 character whose rest is still to come
};

namespace {

void refresh_row(VtTerminal& t, int row);

// Marks whole rows, with end_row exclusive. The clamp matters during vt_resize, where libvterm
// already has the new size while damaged still has the old one.
int damage(VTermRect rect, void* user) {
  auto& t = *static_cast<VtTerminal*>(user);
  for (int r = std::max(rect.start_row, 0); r < rect.end_row && r < t.shown.rows; ++r)
    t.damaged[r] = true;
  return 1;
}

// Moved contents are read again as damage: only counted here.
int moverect(VTermRect, VTermRect, void* user) {
  // Returning 0 tells libvterm the move was not handled, so it reports the destination through
  // damage() instead.
  ++static_cast<VtTerminal*>(user)->shown.moves;
  return 0;
}

// DECSCUSR's numbers: 1 and 2 a block, 3 and 4 an underline, 5 and 6 a bar,
// the odd ones blinking.
int cursor_style(const VtTerminal& t) {
  int shape = t.cursor_shape == VTERM_PROP_CURSORSHAPE_UNDERLINE  ? 1
              : t.cursor_shape == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? 2
                                                                  : 0;
  // A blinking block gives 1 + 0 + 0 = 1, a steady underline 1 + 2 + 1 = 4 and a steady bar 1 + 4
  // + 1 = 6.
  return 1 + 2 * shape + (t.cursor_blink ? 0 : 1);
}

int settermprop(VTermProp prop, VTermValue* value, void* user) {
  auto& t = *static_cast<VtTerminal*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) t.shown.cursor_visible = value->boolean;
  if (prop == VTERM_PROP_CURSORBLINK) t.cursor_blink = value->boolean;
  if (prop == VTERM_PROP_CURSORSHAPE) t.cursor_shape = value->number;
  // Shape and blinking arrive as separate properties, so the combined number is worked out again
  // after either.
  t.shown.cursor_style = cursor_style(t);
  return 1;
}

int bell(void* user) {
  ++static_cast<VtTerminal*>(user)->shown.bells;
  return 1;
}

int unknown_control(unsigned char control, void* user) {
  static_cast<VtTerminal*>(user)->shown.unknown += "control " + std::to_string(control) + "; ";
  return 1;
}

int unknown_csi(const char* leader, const long args[], int count, const char* intermediates,
                char command, void* user) {
  std::string text = "CSI ";
  if (leader) text += leader;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ';';
    // A missing argument leaves its place empty between the semicolons. Leader "?", arguments 12
    // and 25 and command h are recorded as "CSI ?12;25h; ".
    if (!CSI_ARG_IS_MISSING(args[i])) text += std::to_string(CSI_ARG(args[i]));
  }
  if (intermediates) text += intermediates;
  static_cast<VtTerminal*>(user)->shown.unknown += text + command + "; ";
  return 1;
}

int unknown_string(const char* kind, size_t, void* user) {
  static_cast<VtTerminal*>(user)->shown.unknown += std::string("string ") + kind[0] + "; ";
  return 1;
}

int unknown_osc(const char* command, size_t length, void* user) {
  // The command comes with a length and may be empty, so its first byte is read only when there is
  // one.
  return unknown_string(length > 0 ? command : "?", length, user);
}

constexpr VTermScreenCallbacks SCREEN_CALLBACKS = {damage, moverect, nullptr, settermprop,
                                                   bell,   nullptr,  nullptr, nullptr};
// unknown_osc stands twice because the OSC and DCS callbacks have the same signature; both are
// recorded as "string".
constexpr VTermParserCallbacks UNKNOWN_CALLBACKS = {
    nullptr, unknown_control, nullptr, unknown_csi, unknown_osc, unknown_osc, nullptr};

int colour_of(const VTermColor& c, bool background) {
  // A default colour also carries an indexed or RGB value, so this test has to come before the one
  // for indexed colours.
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&c) : VTERM_COLOR_IS_DEFAULT_FG(&c))
    return VT_DEFAULT_COLOUR;
  return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : VT_RGB_COLOUR;
}

VtCell cell_of(const VTermScreenCell& c) {
  VtCell cell;
  // libvterm marks a cell never written with 0, shown here as a space. Only the first code point
  // is kept, so combining marks are dropped.
  cell.ch = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
  cell.pen.fg = colour_of(c.fg, false);
  cell.pen.bg = colour_of(c.bg, true);
  cell.pen.flags =
      static_cast<uint8_t>((c.attrs.bold ? VT_BOLD : 0) | (c.attrs.reverse ? VT_REVERSE : 0) |
                           (c.attrs.underline ? VT_UNDERLINE : 0) | (c.attrs.blink ? VT_BLINK : 0) |
                           (c.attrs.italic ? VT_ITALIC : 0));
  return cell;
}

void refresh_row(VtTerminal& t, int row) {
  for (int col = 0; col < t.shown.cols; ++col) {
    VTermScreenCell c{};
    // Cells lie row after row: row 2, column 5 of an 80-column screen is at 2 * 80 + 5 = 165.
    if (vterm_screen_get_cell(t.screen, VTermPos{row, col}, &c))
      t.shown.cells[static_cast<size_t>(row * t.shown.cols + col)] = cell_of(c);
  }
  t.damaged[row] = false;
}

VtPen current_pen(const VtTerminal& t) {
  VTermState* state = vterm_obtain_state(t.vt);
  VTermValue v{};
  VtPen pen;
  auto flag = [&](VTermAttr attr, uint8_t bit) {
    if (vterm_state_get_penattr(state, attr, &v) && v.boolean) pen.flags |= bit;
  };
  flag(VTERM_ATTR_BOLD, VT_BOLD);
  flag(VTERM_ATTR_REVERSE, VT_REVERSE);
  flag(VTERM_ATTR_BLINK, VT_BLINK);
  flag(VTERM_ATTR_ITALIC, VT_ITALIC);
  // Underline is a number (its style) and not a boolean, so flag() cannot read it.
  if (vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &v) && v.number)
    pen.flags |= VT_UNDERLINE;
  if (vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v)) pen.fg = colour_of(v.color, false);
  if (vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v)) pen.bg = colour_of(v.color, true);
  return pen;
}

void refresh(VtTerminal& t) {
  // With damage merged by row, libvterm holds some back until it is flushed; without this call,
  // rows would be missed below.
  vterm_screen_flush_damage(t.screen);
  for (int r = 0; r < t.shown.rows; ++r)
    if (t.damaged[r]) refresh_row(t, r);
  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(t.vt), &cursor);
  t.shown.row = cursor.row;
  t.shown.col = cursor.col;
  t.shown.pen = current_pen(t);
}

// Whether the byte completes a character to write, following the escape
// sequences' syntax only.
bool completes_character(VtTerminal& t, unsigned char b) {
  switch (t.lexer) {
    case Lexer::ground:
      if (b == 0x1b) {
        t.lexer = Lexer::escape;
        // An Esc in the middle of a character abandons it, so later stray continuation bytes
        // complete nothing.
        t.utf8_left = 0;
        return false;
      }
      if (b < 0x20 || b == 0x7f) return false;
      if (b < 0x80) return true;
      if (b >= 0xC0) {
        t.utf8_left = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
        return false;
      }
      // Counts down to the last continuation byte: E2 sets 2, 98 leaves 1, and 83 leaves 0 and
      // completes the character. A continuation byte without a lead completes nothing.
      return t.utf8_left > 0 && --t.utf8_left == 0;
    case Lexer::escape:
      // Any other byte ends a two-byte sequence, including the backslash of the string terminator
      // Esc \.
      t.lexer = b == '['                                       ? Lexer::sequence
                : b == ']' || b == 'P' || b == '_' || b == '^' ? Lexer::string
                : b == '(' || b == ')' || b == '*' || b == '+' ? Lexer::charset
                                                               : Lexer::ground;
      return false;
    case Lexer::sequence:
      // Parameters and intermediates lie below 0x40, so the first byte in this range is the final
      // one.
      if (b >= 0x40 && b <= 0x7e) t.lexer = Lexer::ground;
      return false;
    case Lexer::charset:
      // Exactly one byte names the set, as the B in Esc ( B, and it must not count as a written
      // character.
      t.lexer = Lexer::ground;
      return false;
    case Lexer::string:
      if (b == 0x07) t.lexer = Lexer::ground;
      if (b == 0x1b) t.lexer = Lexer::escape;
      return false;
  }
  return false;
}

// Asks libvterm whether automatic margins are on (DECRQM for DECAWM).
bool automatic_margins(VtTerminal& t) {
  char drained[256];
  // Empties the output first, since replies to earlier queries would stand before the one wanted.
  // Those replies are discarded.
  while (vterm_output_read(t.vt, drained, sizeof drained) > 0) {
  }
  constexpr const char QUERY[] = "\033[?7$p";
  vterm_input_write(t.vt, QUERY, sizeof QUERY - 1);
  char reply[32] = {};
  size_t n = vterm_output_read(t.vt, reply, sizeof reply - 1);
  // In the reply, 1 after the mode number means set; 2 would mean reset.
  return std::string(reply, n) == "\033[?7;1$y";
}

size_t utf8_length(unsigned char lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// How many bytes at the end begin a UTF-8 character whose rest is still to
// come. libvterm 0.1.4 misreads a character split between two writes when
// other text comes before it in the first (each byte becomes U+FFFD), so
// they wait for the next feed; a pseudo-terminal's reads split anywhere.
size_t incomplete_tail(const std::string& bytes) {
  // Three bytes back are enough, as an incomplete character has at most three of its four. For "a"
  // E2 98, the first step skips the continuation 98, and the second finds E2, whose length 3
  // exceeds 2, so 2 bytes are held. With 83 added, 3 does not exceed 3 and nothing is held.
  for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((b & 0xC0) == 0x80) continue;
    return b >= 0xC0 && utf8_length(b) > back ? back : 0;
  }
  return 0;
}

// One character or byte at a time: a character written in the last column
// with automatic margins on is followed by the wrap a terminal without
// xterm's delay makes.
void feed_wrapping_at_once(VtTerminal& t, const char* bytes, size_t n) {
  VTermState* state = vterm_obtain_state(t.vt);
  for (size_t i = 0; i < n;) {
    auto lead = static_cast<unsigned char>(bytes[i]);
    // In plain text a whole character goes in one write, so that libvterm does not see it split;
    // within a sequence single bytes let the lexer notice its end.
    size_t length = t.lexer == Lexer::ground ? std::min(utf8_length(lead), n - i) : 1;
    VTermPos before{}, after{};
    vterm_state_get_cursorpos(state, &before);
    vterm_input_write(t.vt, bytes + i, length);
    bool character = false;
    for (size_t k = 0; k < length; ++k)
      character = completes_character(t, static_cast<unsigned char>(bytes[i + k]));
    i += length;
    if (!character) continue;
    vterm_state_get_cursorpos(state, &after);
    // The cursor must have been in the last column before the write as well. With 80 columns,
    // writing at 78 moves it to 79 and needs no wrap, while writing at 79 leaves it at 79 with the
    // wrap still owed.
    bool in_last_column =
        before.col == t.shown.cols - 1 && after.col == t.shown.cols - 1 && before.row == after.row;
    // The line feed scrolls at the bottom as a real wrap would. The margins are asked about last,
    // because the query discards pending replies.
    if (in_last_column && automatic_margins(t)) vterm_input_write(t.vt, "\r\n", 2);
  }
}

// Starts from blank cells with every row marked, so the next refresh reads the whole screen again.
void size_to(VtTerminal& t, int rows, int cols) {
  t.shown.rows = rows;
  t.shown.cols = cols;
  t.shown.cells.assign(static_cast<size_t>(rows * cols), VtCell{});
  t.damaged.assign(static_cast<size_t>(rows), true);
}

}  // namespace

void VtTerminalFree::operator()(VtTerminal* t) const {
  // The screen belongs to vt and is freed with it. vt is null when vterm_new failed in vt_open.
  if (t && t->vt) vterm_free(t->vt);
  delete t;
}

VtTerminalPtr vt_open(int rows, int cols, bool wraps_at_once) {
  VtTerminalPtr t(new VtTerminal{});
  t->wraps_at_once = wraps_at_once;
  t->vt = vterm_new(rows, cols);
  if (!t->vt) return nullptr;
  vterm_set_utf8(t->vt, 1);
  t->screen = vterm_obtain_screen(t->vt);
  // The callbacks keep this raw pointer, so the VtTerminal must stay at its heap address for as
  // long as vt lives.
  vterm_screen_set_callbacks(t->screen, &SCREEN_CALLBACKS, t.get());
  vterm_screen_set_unrecognised_fallbacks(t->screen, &UNKNOWN_CALLBACKS, t.get());
  vterm_screen_set_damage_merge(t->screen, VTERM_DAMAGE_ROW);
  vterm_screen_enable_altscreen(t->screen, 1);
  // Must precede the reset, whose callbacks already use the row count and the damage flags.
  size_to(*t, rows, cols);
  t->cursor_shape = VTERM_PROP_CURSORSHAPE_BLOCK;
  vterm_screen_reset(t->screen, 1);
  refresh(*t);
  return t;
}

void vt_resize(VtTerminal& t, int rows, int cols) {
  vterm_set_size(t.vt, rows, cols);
  // All cells are blanked here and then read back by refresh, since the old row offsets no longer
  // fit the new width.
  size_to(t, rows, cols);
  refresh(t);
  t.fed.clear();  // a replay would need the sizes too
}

void vt_feed(VtTerminal& t, const char* bytes, size_t n) {
  // Bytes held back by the previous feed go in front, which completes a character split between
  // two reads.
  std::string whole = t.partial + std::string(bytes, n);
  size_t held = incomplete_tail(whole);
  t.partial = whole.substr(whole.size() - held);
  whole.resize(whole.size() - held);
  if (t.wraps_at_once)
    feed_wrapping_at_once(t, whole.data(), whole.size());
  else
    vterm_input_write(t.vt, whole.data(), whole.size());
  // Only what libvterm was given is kept, without the held tail. The string grows with every feed
  // until a resize clears it.
  t.fed += whole;
  refresh(t);
}

const VtScreen& vt_screen(const VtTerminal& t) {
  return t.shown;
}

bool vt_wrap_pending(const VtTerminal& t) {
  // Wrapping at once, the cursor never waits in the last column.
  if (t.wraps_at_once || t.shown.col != t.shown.cols - 1) return false;
  constexpr char32_t PROBE = U'\u2603';  // a character the program never writes
  // The probe is a second terminal, so t itself stays unchanged. If a wrap is pending, the extra
  // character goes to the next row and the last column keeps its content; otherwise it overwrites
  // that cell. Each call costs a replay of everything fed, so the cheap column test comes first.
  VtTerminalPtr probe = vt_open(t.shown.rows, t.shown.cols);
  vt_feed(*probe, t.fed);
  vt_feed(*probe, "\u2603");
  return vt_cell(vt_screen(*probe), t.shown.row, t.shown.col).ch != PROBE;
}

const VtCell& vt_cell(const VtScreen& s, int row, int col) {
  // The position is not checked; the caller must keep row and col within the screen.
  return s.cells[static_cast<size_t>(row * s.cols + col)];
}

const VtCell* vt_row(const VtScreen& s, int row) {
  return &s.cells[static_cast<size_t>(row * s.cols)];
}

std::string vt_row_text(const VtScreen& s, int row) {
  return vt_cells_text(s, row, 0, s.cols);
}

std::string vt_cells_text(const VtScreen& s, int row, int col, int count) {
  std::string out;
  // A count reaching past the right edge is cut there and does not run into the next row.
  for (int c = col; c < col + count && c < s.cols; ++c) {
    append_utf8(out, vt_cell(s, row, c).ch);
  }
  return out;
}

int vt_utf8_length(char32_t ch) {
  return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
}

bool vt_cells_look_same(const VtCell& a, const VtCell& b) {
  // Reverse video swaps the colours, so a reversed blank shows its foreground as the background.
  auto shown_bg = [](const VtCell& c) { return c.pen.flags & VT_REVERSE ? c.pen.fg : c.pen.bg; };
  bool a_blank = a.ch == U' ' && !(a.pen.flags & VT_UNDERLINE);
  bool b_blank = b.ch == U' ' && !(b.pen.flags & VT_UNDERLINE);
  // A blank shows only its background, so a red-on-blue space equals a white-on-blue one, and an
  // underlined space is not blank. Other cells need identical pens: a reversed cell differs from
  // one whose colours were swapped directly.
  if (a_blank || b_blank) return a_blank && b_blank && shown_bg(a) == shown_bg(b);
  return a.ch == b.ch && a.pen == b.pen;
}
