// The bytes the output writer sends for changes of the screen model, played
// on libvterm: whatever the changes, the terminal ends up showing the model
// (glyphs, colours, cursor) without ever scrolling or being sent a control
// character from the model; and a single change costs what it needs and no
// more. libvterm erases in the current background whatever the capabilities
// below say (the writer erases in colour only where the terminal has bce,
// and after a clear it sends every cell), and wraps after the last column as
// xterm does, or at once for a terminal without xenl.
#include "platform/terminal/terminal_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen_model.h"
#include "platform/terminal/terminal_glyphs.h"
#include "terminal_model/vt_screen.h"

namespace {

// libvterm keeps no dim attribute: the terminals here dim with the italic
// sequence instead, which it keeps and all attributes off ends (the writer
// sends whatever the terminal's dim sequence is).
constexpr const char* DIM_SEQUENCE = "\033[3m";
constexpr uint8_t DIM_SHOWN_AS = VT_ITALIC;
// The cursor's look as libvterm numbers it: the terminal's own shape
// (DECSCUSR 0) is a blinking block.
constexpr int STEADY_BLOCK = 2, OWN_CURSOR = 1;
constexpr int TERMINAL_BLACK = 0;  // colour 0 of the terminal's palette

// ---- terminals ------------------------------------------------------------

// An xterm: 16 colours, erasing in the current background, eat-newline glitch.
TerminalCaps xterm_caps() {
  TerminalCaps c{};
  c.cup = "\033[%i%p1%d;%p2%dH";
  c.home = "\033[H";
  c.cr = "\r";
  c.cuu1 = "\033[A";
  c.cud1 = "\n";
  c.cub1 = "\b";
  c.cuf1 = "\033[C";
  c.cuu = "\033[%p1%dA";
  c.cud = "\033[%p1%dB";
  c.cub = "\033[%p1%dD";
  c.cuf = "\033[%p1%dC";
  c.hpa = "\033[%i%p1%dG";
  c.vpa = "\033[%i%p1%dd";
  c.clear = "\033[H\033[2J";
  c.ech = "\033[%p1%dX";
  c.sgr0 = "\033(B\033[m";
  c.bold = "\033[1m";
  c.dim = DIM_SEQUENCE;
  c.rev = "\033[7m";
  c.setaf = "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  c.setab = "\033[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  c.smacs = "\033(0";
  c.rmacs = "\033(B";
  c.acsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  c.civis = "\033[?25l";
  c.cnorm = "\033[?12l\033[?25h";
  c.smam = "\033[?7h";
  c.rmam = "\033[?7l";
  c.smcup = "\033[?1049h";
  c.rmcup = "\033[?1049l";
  c.csr = "\033[%i%p1%d;%p2%dr";
  c.rmkx = "\033[?1l\033>";
  c.cursor_block = "\033[2 q";
  c.cursor_default = "\033[0 q";
  c.am = c.xenl = c.bce = c.msgr = true;
  c.colours = 16;
  return c;
}

// screen/tmux: 8 colours (bright ones bold), no erase of characters, the
// line-drawing set by shift out and in; with padding in a sequence, as older
// descriptions have.
TerminalCaps screen_caps() {
  TerminalCaps c = xterm_caps();
  c.cuu1 = "\033M";
  c.clear = "\033[H\033[J";
  c.ech = nullptr;
  c.sgr0 = "\033[m\017";
  c.setaf = "\033[3%p1%dm";
  c.setab = "\033[4%p1%dm";
  c.smacs = "\016";
  c.rmacs = "\017";
  c.enacs = "\033(B\033)0";
  c.acsc = "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  c.cnorm = "\033[34h\033[?25h";
  c.civis = "\033[?25l$<5>";
  c.smam = c.rmam = nullptr;
  c.bce = false;
  c.colours = 8;
  return c;
}

// An old terminal without colours, line drawing, column moves or the glitch:
// writing its last cell would scroll unless the margins are turned off.
TerminalCaps plain_caps() {
  TerminalCaps c = xterm_caps();
  c.cuf = c.cub = c.hpa = c.vpa = c.ech = nullptr;
  c.setaf = c.setab = nullptr;
  c.smacs = c.rmacs = c.acsc = nullptr;
  c.sgr0 = "\033[m";
  c.dim = nullptr;
  c.xenl = c.bce = false;
  c.colours = 0;
  return c;
}

// An old colour terminal: 8 colours, but no bce and no xenl, so that blank
// colour is written, never erased, and the last cell would scroll.
TerminalCaps wrapping_colour_caps() {
  TerminalCaps c = plain_caps();
  c.setaf = "\033[3%p1%dm";
  c.setab = "\033[4%p1%dm";
  c.colours = 8;
  return c;
}

GlyphTable glyphs_for(const TerminalCaps& caps, const char* locale) {
  std::string previous = std::setlocale(LC_ALL, nullptr);
  EXPECT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
  GlyphTable table;
  glyph_table_build(table, caps.smacs && caps.rmacs ? caps.acsc : nullptr);
  std::setlocale(LC_ALL, previous.c_str());
  return table;
}

// ---- what the model should look like --------------------------------------

char32_t shape_glyph(LineGlyph g) {
  static constexpr char32_t SHAPES[] = {0,    U'┌', U'┐', U'└', U'┘', U'─', U'│',
                                        U'┬', U'┴', U'├', U'┤', U'┼', U'█', U'▒',
                                        U'↑', U'↓', U'←', U'→', U'·', U'°', U'±'};
  return SHAPES[static_cast<int>(g)];
}

// Letters of the line-drawing set that tmux and screen draw as arrows and a
// block, and libvterm, as xterm, leaves letters: there the letter is what
// the terminal was sent for the shape.
char32_t letter_libvterm_keeps(char32_t shape) {
  static const struct {
    char32_t shape, letter;
  } KEPT[] = {{U'→', U'+'}, {U'←', U','}, {U'↑', U'-'}, {U'↓', U'.'}, {U'█', U'0'}};
  for (const auto& k : KEPT)
    if (k.shape == shape) return k.letter;
  return 0;
}

struct Kind {
  const char* name;
  TerminalCaps caps;
  const char* locale;
  bool utf8;
};

VtCell expected_cell(const Kind& s, ScreenCell cell) {
  CellColours look = cell_colours(cell.attr, s.caps.colours);
  unsigned char b = look.blank ? ' ' : cell.ch;
  VtCell v;
  char32_t u = CP437_TO_UNICODE[b];
  if (s.utf8 || (u >= 0x20 && u < 0x7f)) {
    v.ch = u;
  } else if (cp437_line_glyph(b) == LineGlyph::none) {
    v.ch = static_cast<unsigned char>(cp437_ascii_fallback(b));
  } else {
    // From the line-drawing set, or some plain stand-in (0: any printable).
    v.ch = s.caps.smacs ? shape_glyph(cp437_line_glyph(b)) : 0;
  }
  if (s.caps.colours > 0) v.pen.fg = look.foreground, v.pen.bg = look.background;
  v.pen.flags =
      static_cast<uint8_t>((look.bold ? VT_BOLD : 0) | (look.dim && s.caps.dim ? DIM_SHOWN_AS : 0) |
                           (look.reverse ? VT_REVERSE : 0));
  return v;
}

// Only the background of a blank shows.
bool looks_alike(const VtCell& a, const VtCell& b) {
  bool reversed = (a.pen.flags | b.pen.flags) & VT_REVERSE;
  if (a.ch == U' ' && b.ch == U' ' && !reversed) return a.pen.bg == b.pen.bg;
  return a == b;
}

std::string cell_name(int r, int c) {
  return "row " + std::to_string(r) + " column " + std::to_string(c);
}

// The terminal shows the model with its top left cell at (top, left).
void expect_shows(const Kind& s, const VtTerminal& term, const ScreenModel& m, int top = 0,
                  int left = 0) {
  const VtScreen& vt = vt_screen(term);
  for (int r = 0; r < SCREEN_ROWS; ++r)
    for (int c = 0; c < SCREEN_COLS; ++c) {
      VtCell want = expected_cell(s, m.cells[r][c]);
      const VtCell& got = vt_cell(vt, top + r, left + c);
      if (want.ch == 0 && got.ch > U' ' && got.ch < 0x7f) want.ch = got.ch;
      if (!s.utf8 && got.ch == letter_libvterm_keeps(want.ch)) want.ch = got.ch;
      ASSERT_TRUE(looks_alike(got, want))
          << cell_name(r, c) << ": shows U+" << std::hex << static_cast<int>(got.ch) << " fg "
          << std::dec << got.pen.fg << " bg " << got.pen.bg << ", model byte "
          << int(m.cells[r][c].ch) << " attr " << int(m.cells[r][c].attr);
    }
  bool hidden = cursor_is_hidden(m);
  EXPECT_EQ(vt.cursor_visible, !hidden);
  if (!hidden) {
    EXPECT_EQ(vt.row, top + m.cursor_row);
    EXPECT_EQ(vt.col, left + m.cursor_col);
    EXPECT_FALSE(vt_wrap_pending(term));
    EXPECT_EQ(vt.cursor_style, m.cursor_start < CURSOR_NORMAL_START ? STEADY_BLOCK : OWN_CURSOR);
  }
  EXPECT_EQ(vt.moves, 0) << "the terminal scrolled";
  EXPECT_EQ(vt.bells, 0);
  EXPECT_EQ(vt.unknown, "");
}

// libvterm wraps as xterm does; a terminal without xenl wraps at once.
VtTerminalPtr terminal(const TerminalCaps& caps, int rows = SCREEN_ROWS, int cols = SCREEN_COLS) {
  VtTerminalPtr t = vt_open(rows, cols, caps.am && !caps.xenl);
  EXPECT_TRUE(t);
  return t;
}

// ---- the writer -----------------------------------------------------------

struct Writer {
  TerminalCaps caps;
  GlyphTable glyphs;
  std::unique_ptr<TerminalOutput> out = std::make_unique<TerminalOutput>();

  Writer(const TerminalCaps& c, const char* locale, int rows = SCREEN_ROWS, int cols = SCREEN_COLS)
      : caps(c), glyphs(glyphs_for(c, locale)) {
    output_init(*out, &caps, &glyphs, -1, rows, cols);
    output_take_screen(*out);
  }
  std::string take() {
    std::string bytes(out->bytes, out->length);
    out->length = 0;
    return bytes;
  }
  std::string show(const ScreenModel& m) {
    output_screen(*out, m);
    return take();
  }
};

void put(ScreenModel& m, int row, int col, const char* text, uint8_t attr) {
  for (int i = 0; text[i] && col + i < SCREEN_COLS; ++i)
    m.cells[row][col + i] = ScreenCell{static_cast<uint8_t>(text[i]), attr};
}

void fill(ScreenModel& m, int top, int left, int bottom, int right, uint8_t ch, uint8_t attr) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) m.cells[r][c] = ScreenCell{ch, attr};
}

void set_cursor(ScreenModel& m, int row, int col, bool hidden, bool block) {
  m.cursor_row = row;
  m.cursor_col = col;
  m.cursor_start = hidden ? CURSOR_HIDDEN_BIT : block ? 0 : CURSOR_NORMAL_START;
  m.cursor_end = CURSOR_NORMAL_END;
}

const Kind KINDS[] = {
    {"xterm, UTF-8", xterm_caps(), "C.UTF-8", true},
    {"screen, UTF-8", screen_caps(), "C.UTF-8", true},
    {"screen, no UTF-8", screen_caps(), "C", false},
    {"plain terminal", plain_caps(), "C", false},
    {"colours, wrapping at once", wrapping_colour_caps(), "C", false},
};

// Random drawing of every byte in every attribute, with areas cleared, the
// cursor moved, hidden and reshaped, and now and then a redraw from scratch;
// checked on the terminal after each update. A redraw must leave the
// terminal as the updates did, blanks' colours too, where it has no erase.
TEST(TerminalOutput, EveryUpdateLeavesTheTerminalShowingTheModel) {
  for (const Kind& s : KINDS) {
    SCOPED_TRACE(s.name);
    Writer w(s.caps, s.locale);
    VtTerminalPtr vt = terminal(s.caps);
    ScreenModel m;
    screen_model_reset(m);
    std::mt19937 random(7);
    auto any = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 300; ++step) {
      int kind = any(10);
      int row = any(SCREEN_ROWS), col = any(SCREEN_COLS);
      if (kind < 5) {
        for (int i = any(30); i >= 0 && col + i < SCREEN_COLS; --i)
          m.cells[row][col + i] = ScreenCell{static_cast<uint8_t>(any(256)),
                                             static_cast<uint8_t>(any(2) ? any(128) : 0x07)};
      } else if (kind < 7) {
        fill(m, row, col, row + any(SCREEN_ROWS - row), col + any(SCREEN_COLS - col),
             any(4) ? ' ' : 0, static_cast<uint8_t>(any(128)));
      } else if (kind < 9) {
        set_cursor(m, row, col, any(3) == 0, any(4) == 0);
      } else {
        output_forget(*w.out);
      }
      vt_feed(*vt, w.show(m));
      ASSERT_NO_FATAL_FAILURE(expect_shows(s, *vt, m)) << "step " << step;
      if (step % 50 == 49 && !s.caps.ech) {
        Writer fresh(s.caps, s.locale);
        VtTerminalPtr redrawn = terminal(s.caps);
        vt_feed(*redrawn, fresh.show(m));
        for (int r = 0; r < SCREEN_ROWS; ++r)
          for (int c = 0; c < SCREEN_COLS; ++c)
            ASSERT_EQ(vt_cell(vt_screen(*redrawn), r, c), vt_cell(vt_screen(*vt), r, c))
                << cell_name(r, c);
      }
    }
  }
}

// Grey on black everywhere, a red answer field on row 12 and the cursor at
// its start; then the first update, after which the terminal's pen is grey
// on black.
ScreenModel answer_screen() {
  ScreenModel m;
  screen_model_reset(m);
  fill(m, 12, 37, 12, 43, ' ', make_attr(4, 7));
  put(m, 5, 10, "Menu de opciones", 0x07);
  set_cursor(m, 12, 37, false, false);
  return m;
}

TEST(TerminalOutput, OneChangeCostsOnlyItsCellsMovesAndColours) {
  const struct {
    const char* name;
    void (*change)(ScreenModel&);
    const char* expected;  // on the xterm
  } cases[] = {
      {"nothing changed", [](ScreenModel&) {}, ""},
      {"a digit typed in the field",
       [](ScreenModel& m) {
         put(m, 12, 37, "1", make_attr(4, 7));
         set_cursor(m, 12, 38, false, false);
       },
       "\033[41m1"},
      {"a few cells on: the cells between written again",
       [](ScreenModel& m) {
         put(m, 5, 10, "m", 0x07);
         put(m, 5, 13, "U", 0x07);
         set_cursor(m, 5, 14, false, false);
       },
       "\033[6;11Hmen"
       "U"},
      {"far along the row: one move",
       [](ScreenModel& m) {
         put(m, 5, 10, "m", 0x07);
         put(m, 5, 40, "x", 0x07);
         set_cursor(m, 5, 41, false, false);
       },
       "\033[6;11Hm\033[29Cx"},
      {"the start of the next row: carriage return and line feed",
       [](ScreenModel& m) {
         put(m, 12, 50, "a", 0x07);
         put(m, 13, 0, "b", 0x07);
         set_cursor(m, 13, 1, false, false);
       },
       "\033[13Ca\r\nb"},
      {"a long run of blanks in another background: erased",
       [](ScreenModel& m) { fill(m, 20, 5, 20, 44, ' ', make_attr(2, 0)); },
       "\033[21;6H\033[30;42m\033[40X\033[13;38H"},
      {"light red: bright colours of their own",
       [](ScreenModel& m) {
         put(m, 12, 37, "7", make_attr(0, 12));
         set_cursor(m, 12, 38, false, false);
       },
       "\033[91m7"},
      {"cursor hidden", [](ScreenModel& m) { set_cursor(m, 12, 37, true, false); }, "\033[?25l"},
      {"block cursor elsewhere", [](ScreenModel& m) { set_cursor(m, 12, 40, false, true); },
       "\033[3C\033[2 q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Writer w(xterm_caps(), "C.UTF-8");
    ScreenModel m = answer_screen();
    w.show(m);
    c.change(m);
    EXPECT_EQ(w.show(m), c.expected);
  }
}

// With 8 colours the bright ones are bold, and bold only goes with all
// attributes off; without UTF-8 the frame is drawn from the line-drawing set,
// left for the letters that follow.
TEST(TerminalOutput, BoldForBrightAndTheLineDrawingSetOnEightColours) {
  Writer w(screen_caps(), "C");
  ScreenModel m = answer_screen();
  w.show(m);
  const struct {
    const char* text;
    uint8_t attr;
    const char* expected;
  } steps[] = {
      {"a", make_attr(0, 12), "\033[1;31ma"},
      {"b", make_attr(0, 4), "\033[m\017\033[31;40mb"},
      {"\xDA\xC4"
       "c",
       make_attr(0, 4), "\016lq\017c"},
  };
  int col = 37;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.text);
    put(m, 12, col, s.text, s.attr);
    col += static_cast<int>(std::strlen(s.text));
    set_cursor(m, 12, col, false, false);
    EXPECT_EQ(w.show(m), s.expected);
  }
}

// The bottom-right cell of a terminal that scrolls when it is written: with
// the margins turned off around it, erased when it becomes blank, or left
// alone (the program never draws on the last row).
TEST(TerminalOutput, TheLastCellNeverScrolls) {
  constexpr uint8_t REVERSE = make_attr(7, 0);
  const struct {
    const char* name;
    bool margins, erase;
    ScreenCell before, after;
    const char* expected;
  } cases[] = {
      {"margins off", true, false, {' ', 0x07}, {'z', 0x07}, "\033[25;80H\033[?7lz\033[?7h"},
      {"blank erased", false, true, {' ', REVERSE}, {' ', 0x07}, "\033[25;80H\033[1X"},
      {"left alone", false, false, {' ', 0x07}, {'z', 0x07}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalCaps caps = plain_caps();
    if (!c.margins) caps.smam = caps.rmam = nullptr;
    if (c.erase) caps.ech = "\033[%p1%dX";
    Writer w(caps, "C");
    ScreenModel m;
    screen_model_reset(m);
    set_cursor(m, 0, 0, true, false);
    m.cells[24][79] = c.before;
    VtTerminalPtr vt = terminal(caps);
    vt_feed(*vt, w.show(m));
    m.cells[24][79] = c.after;
    std::string bytes = w.show(m);
    EXPECT_EQ(bytes, c.expected);
    vt_feed(*vt, bytes);
    EXPECT_EQ(vt_screen(*vt).moves, 0);
  }
}

TEST(TerminalOutput, LeavingGivesAPlainVisibleCursorAndTheShellsScreen) {
  TerminalCaps caps = xterm_caps();
  char bytes[256];
  EXPECT_EQ(std::string(bytes, output_leaving_bytes(caps, bytes, sizeof bytes)),
            "\033(B\033[m\033[?12l\033[?25h\033[0 q\033[?1049l\033[?1l\033>");
  // Without a screen of its own, the program's is cleared away.
  caps.smcup = caps.rmcup = nullptr;
  std::string plain(bytes, output_leaving_bytes(caps, bytes, sizeof bytes));
  EXPECT_NE(plain.find("\033[H\033[2J"), std::string::npos) << plain;
}

// ---- in a larger terminal ------------------------------------------------

// The screen's edges drawn, in colours, the bottom-right cell too.
ScreenModel framed_screen() {
  ScreenModel m = answer_screen();
  fill(m, 0, 0, 0, SCREEN_COLS - 1, 0xCD, make_attr(BLUE, WHITE));
  fill(m, 1, 0, SCREEN_ROWS - 1, 0, 0xBA, make_attr(BLUE, WHITE));
  fill(m, 1, SCREEN_COLS - 1, SCREEN_ROWS - 1, SCREEN_COLS - 1, 0xBA, make_attr(BLUE, WHITE));
  put(m, SCREEN_ROWS - 1, 1, "F1 Ayuda", make_attr(CYAN, BLACK));
  m.cells[SCREEN_ROWS - 1][SCREEN_COLS - 1] = ScreenCell{0xBC, make_attr(BLUE, WHITE)};
  return m;
}

struct Placement {
  const char* name;
  int rows, cols;
  int top, left;  // where the screen's top left cell must stand
};

void PrintTo(const Placement& p, std::ostream* os) {
  *os << p.name;
}

const Placement PLACEMENTS[] = {
    {"wider_and_taller", 30, 100, 2, 10},
    {"odd_sizes_leave_the_extra_below_and_right", 31, 101, 3, 10},
    {"one_row_and_column_more", 26, 81, 0, 0},
    {"only_wider", 25, 132, 0, 26},
};

// Every cell of the terminal outside the screen is a blank in black, or in
// the terminal's own colours where it has none (the bottom-right cell of a
// terminal that would scroll may be left so).
void expect_black_margin(const Kind& k, const VtTerminal& term, int top, int left) {
  const VtScreen& vt = vt_screen(term);
  int margin_bg = k.caps.colours > 0 ? TERMINAL_BLACK : VT_DEFAULT_COLOUR;
  for (int r = 0; r < vt.rows; ++r)
    for (int c = 0; c < vt.cols; ++c) {
      bool inside = r >= top && r < top + SCREEN_ROWS && c >= left && c < left + SCREEN_COLS;
      bool may_stay = !k.caps.xenl && r == vt.rows - 1 && c == vt.cols - 1;
      if (inside || may_stay) continue;
      const VtCell& cell = vt_cell(vt, r, c);
      ASSERT_EQ(cell.ch, U' ') << cell_name(r, c);
      ASSERT_EQ(cell.pen.bg, margin_bg) << cell_name(r, c);
      ASSERT_FALSE(cell.pen.flags & VT_REVERSE) << cell_name(r, c);
    }
}

class LargerTerminal : public ::testing::TestWithParam<Placement> {};

// Centred, with its margin black, on each kind of terminal; the changes that
// follow cost what they cost at 80x25, and land in the same placement.
TEST_P(LargerTerminal, CentresTheScreenWithABlackMargin) {
  const Placement& p = GetParam();
  for (const Kind& k : KINDS) {
    SCOPED_TRACE(k.name);
    Writer w(k.caps, k.locale, p.rows, p.cols);
    VtTerminalPtr vt = terminal(k.caps, p.rows, p.cols);
    ScreenModel m = framed_screen();
    vt_feed(*vt, w.show(m));
    ASSERT_NO_FATAL_FAILURE(expect_shows(k, *vt, m, p.top, p.left));
    ASSERT_NO_FATAL_FAILURE(expect_black_margin(k, *vt, p.top, p.left));

    Writer small(k.caps, k.locale);
    ScreenModel at_80x25 = framed_screen();
    small.show(at_80x25);
    put(m, 12, 37, "1", make_attr(RED, LIGHT_GREY));
    set_cursor(m, 12, 38, false, false);
    put(at_80x25, 12, 37, "1", make_attr(RED, LIGHT_GREY));
    set_cursor(at_80x25, 12, 38, false, false);
    std::string bytes = w.show(m);
    EXPECT_EQ(bytes.size(), small.show(at_80x25).size()) << "a digit typed";
    vt_feed(*vt, bytes);
    ASSERT_NO_FATAL_FAILURE(expect_shows(k, *vt, m, p.top, p.left));
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargerTerminal, ::testing::ValuesIn(PLACEMENTS),
                         [](const auto& info) { return std::string(info.param.name); });

// After the terminal grows the whole screen is sent again in its new place
// and the margin painted; back at 80x25 it fills the terminal again.
TEST(TerminalOutput, AResizeRedrawsInTheNewPlacement) {
  for (const Kind& k : KINDS) {
    SCOPED_TRACE(k.name);
    Writer w(k.caps, k.locale);
    VtTerminalPtr vt = terminal(k.caps);
    ScreenModel m = framed_screen();
    vt_feed(*vt, w.show(m));
    vt_resize(*vt, 30, 100);
    output_set_size(*w.out, 30, 100);
    vt_feed(*vt, w.show(m));
    ASSERT_NO_FATAL_FAILURE(expect_shows(k, *vt, m, 2, 10));
    ASSERT_NO_FATAL_FAILURE(expect_black_margin(k, *vt, 2, 10));
    vt_resize(*vt, SCREEN_ROWS, SCREEN_COLS);
    output_set_size(*w.out, SCREEN_ROWS, SCREEN_COLS);
    vt_feed(*vt, w.show(m));
    ASSERT_NO_FATAL_FAILURE(expect_shows(k, *vt, m));
  }
}

}  // namespace
