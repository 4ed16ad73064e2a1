// The bytes the output writer sends for changes of the screen model, played
// on a small model of a terminal: whatever the changes, the terminal ends up
// showing the model (glyphs, colours, cursor) without ever scrolling or being
// sent a control character from the model; and a single change costs what it
// needs and no more.
#include "platform/terminal_output.h"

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
#include "platform/terminal_glyphs.h"

namespace {

// ---- terminals ------------------------------------------------------------

// An xterm: 16 colours, erasing in the current background, eat-newline glitch.
TerminalCaps xterm_caps() {
  TerminalCaps c{};
  // %i makes both parameters count from 1, so row 5, column 10 goes out as \033[6;11H.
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
  c.dim = "\033[2m";
  c.rev = "\033[7m";
  // The conditional chooses by colour number: below 8 it gives 3n, from 8 to 15 it gives 9
  // followed by n - 8, and above that the 38;5;n form. Colour 9 thus becomes \033[91m.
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
  // The $<5> is a terminfo delay, not text. If the writer sent it as it stands, the model terminal
  // would print those four characters into its cells.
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

GlyphTable glyphs_for(const TerminalCaps& caps, const char* locale) {
  // Copied into a string because a later setlocale may overwrite the buffer the returned pointer
  // refers to. The locale is put back at the end, so it applies only while the table is built.
  std::string previous = std::setlocale(LC_ALL, nullptr);
  EXPECT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
  GlyphTable table;
  // The line-drawing letters are of use only if the set can be both entered and left, so acsc is
  // passed on only with both sequences present.
  glyph_table_build(table, caps.smacs && caps.rmacs ? caps.acsc : nullptr);
  std::setlocale(LC_ALL, previous.c_str());
  return table;
}

// ---- a small terminal -----------------------------------------------------

struct VtPen {
  // -1 is the terminal's own default colour, kept apart from black, which is 0.
  int fg = -1, bg = -1;
  bool bold = false, dim = false, reverse = false;
  bool operator==(const VtPen&) const = default;
};

struct VtCell {
  char32_t ch = U' ';
  VtPen pen;
  bool operator==(const VtCell&) const = default;
};

// The line-drawing set as xterm and tmux show it.
char32_t line_drawing(char c) {
  static const struct {
    char letter;
    char32_t glyph;
  } SET[] = {{'j', U'┘'}, {'k', U'┐'}, {'l', U'┌'}, {'m', U'└'}, {'n', U'┼'},
             {'q', U'─'}, {'t', U'├'}, {'u', U'┤'}, {'v', U'┴'}, {'w', U'┬'},
             {'x', U'│'}, {'a', U'▒'}, {'f', U'°'}, {'g', U'±'}, {'~', U'·'},
             {'0', U'█'}, {'+', U'→'}, {',', U'←'}, {'-', U'↑'}, {'.', U'↓'}};
  for (const auto& s : SET)
    if (s.letter == c) return s.glyph;
  return static_cast<unsigned char>(c);
}

// What the writer may use of an ECMA-48 terminal of 80x25, and a record of
// anything it shouldn't do: scroll, or send another control character.
struct Vt {
  // The three flags come from the same capabilities the writer gets, so both sides agree on what
  // happens at the last column and on an erase. am can change later, by private mode 7.
  explicit Vt(const TerminalCaps& caps) : am(caps.am), xenl(caps.xenl), bce(caps.bce) {}
  VtCell cells[SCREEN_ROWS][SCREEN_COLS];
  VtPen pen;
  int row = 0, col = 0;
  // Set after a write in the last column with the xenl glitch: the cursor stays there, and only
  // the next printed character wraps. A cursor move cancels it.
  bool pending_wrap = false;
  bool am, xenl, bce;
  // There are two ways to the line-drawing set: ESC ( 0 puts it in G0 directly, while ESC ) 0 puts
  // it in G1, where shift out selects it and shift in leaves it. The xterm capabilities use the
  // first, the screen ones the second.
  bool g0_lines = false, g1_lines = false, shifted = false;
  bool cursor_visible = true;
  int cursor_shape = 0;
  int top = 0, bottom = SCREEN_ROWS - 1;
  int scrolls = 0;
  std::string stray;  // unexpected bytes and sequences

  // step returns the index of the next unread byte. A sequence cut off at the end is dropped, not
  // continued by the next call, so the bytes passed in must hold whole sequences.
  void feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) i = step(bytes, i);
  }

  size_t step(const std::string& b, size_t i) {
    auto c = static_cast<unsigned char>(b[i]);
    if (c == 0x1b) return escape(b, i + 1);
    if (c == '\r') {
      col = 0, pending_wrap = false;
    } else if (c == '\n') {
      line_feed();
    } else if (c == '\b') {
      if (col > 0) --col;
      pending_wrap = false;
    } else if (c == 0x0e || c == 0x0f) {
      shifted = c == 0x0e;
    } else if (c < 0x20 || c == 0x7f) {
      stray += "control " + std::to_string(c) + "; ";
    } else {
      char32_t ch = 0;
      int n = utf8_decode(reinterpret_cast<const unsigned char*>(b.data() + i),
                          static_cast<int>(b.size() - i), &ch);
      if (n == 0) {
        stray += "bad UTF-8; ";
        // Moves on by a single byte, so that the loop in feed goes forward even on bytes that
        // can't be decoded.
        return i + 1;
      }
      print(ch);
      return i + n;
    }
    return i + 1;
  }

  void line_feed() {
    pending_wrap = false;
    // A scroll is only counted and the cells stay as they are, since one scroll is already a
    // failure.
    if (row == bottom) {
      ++scrolls;
    } else if (row < SCREEN_ROWS - 1) {
      ++row;
    }
  }

  void print(char32_t ch) {
    // Only ASCII is translated; a frame character that came as UTF-8 is stored as it is.
    if ((shifted ? g1_lines : g0_lines) && ch < 0x80) ch = line_drawing(static_cast<char>(ch));
    // The wrap left over from column 79 happens now, before the new character is stored. On the
    // bottom row it counts as a scroll.
    if (pending_wrap) {
      col = 0;
      line_feed();
    }
    cells[row][col] = VtCell{ch, pen};
    if (col < SCREEN_COLS - 1) {
      ++col;
    } else if (am && xenl) {
      pending_wrap = true;
    } else if (am) {
      // Without the glitch the wrap comes at once, so writing row 24, column 79 scrolls. With am
      // off neither branch is taken and the cursor stays in the last column.
      col = 0;
      line_feed();
    }
  }

  // Both ends are included and the right edge clips the range. The blank gets the default pen,
  // with the current background only under bce; the cursor doesn't move.
  void erase(int r, int from, int to) {
    for (int c = from; c <= to && c < SCREEN_COLS; ++c) {
      VtCell blank;
      if (bce) blank.pen.bg = pen.bg;
      cells[r][c] = blank;
    }
  }

  size_t escape(const std::string& b, size_t i) {
    if (i >= b.size()) return i;
    char c = b[i];
    if (c == '(' || c == ')') {
      // '0' selects the line-drawing set and any other letter, such as B, goes back to ASCII.
      if (i + 1 < b.size()) (c == '(' ? g0_lines : g1_lines) = b[i + 1] == '0';
      return i + 2;
    }
    if (c == 'M') {
      if (row == top)
        ++scrolls;
      else if (row > 0)
        --row;
      return i + 1;
    }
    if (c == '>' || c == '=') return i + 1;
    if (c != '[') {
      stray += std::string("ESC ") + c + "; ";
      return i + 1;
    }
    // Parameters run up to the first byte from 0x40 to 0x7e, which names the function.
    size_t j = i + 1;
    while (j < b.size() && !(b[j] >= 0x40 && b[j] <= 0x7e)) ++j;
    if (j >= b.size()) return j;
    control(b.substr(i + 1, j - i - 1), b[j]);
    return j + 1;
  }

  void control(const std::string& params, char final) {
    bool is_private = !params.empty() && params[0] == '?';
    std::vector<int> p;
    // -1 marks a parameter left out: "1;31" gives {1, 31} and an empty string gives {-1}, so p has
    // at least one element.
    int value = -1;
    for (char ch : params.substr(is_private ? 1 : 0)) {
      if (ch >= '0' && ch <= '9') {
        value = (value < 0 ? 0 : value) * 10 + (ch - '0');
      } else if (ch == ';') {
        p.push_back(value);
        value = -1;
      }
    }
    p.push_back(value);
    // An omitted parameter and a 0 both take the fallback, so \033[H moves to the same place as
    // \033[1;1H.
    auto arg = [&](size_t k, int fallback) { return k < p.size() && p[k] > 0 ? p[k] : fallback; };
    // The space in "2 q" is part of the function's name. The digit loop passed over it, so p still
    // holds just the 2.
    if (params.find(' ') != std::string::npos && final == 'q') {
      cursor_shape = arg(0, 0);
      return;
    }
    if (is_private) {
      // Other private modes, such as 1049 for the second screen, are accepted without effect and
      // aren't recorded as stray.
      for (int mode : p) {
        if (mode == 25) cursor_visible = final == 'h';
        if (mode == 7) am = final == 'h';
      }
      return;
    }
    auto move = [&](int r, int c) {
      row = std::clamp(r, 0, SCREEN_ROWS - 1);
      col = std::clamp(c, 0, SCREEN_COLS - 1);
      pending_wrap = false;
    };
    switch (final) {
      case 'H':
        move(arg(0, 1) - 1, arg(1, 1) - 1);
        break;
      case 'A':
        move(row - arg(0, 1), col);
        break;
      case 'B':
        move(row + arg(0, 1), col);
        break;
      case 'C':
        move(row, col + arg(0, 1));
        break;
      case 'D':
        move(row, col - arg(0, 1));
        break;
      case 'G':
        move(row, arg(0, 1) - 1);
        break;
      case 'd':
        move(arg(0, 1) - 1, col);
        break;
      case 'X':
        // The count includes the cursor's own cell: 40 at column 5 erases columns 5 to 44.
        erase(row, col, col + arg(0, 1) - 1);
        break;
      case 'J':
        // With 2 the whole screen goes; otherwise it is erased from the cursor on, the first row
        // from col and the rows below from 0. The screen capabilities send \033[H first, so their
        // \033[J clears everything too.
        for (int r = (p[0] == 2 ? 0 : row); r < SCREEN_ROWS; ++r)
          erase(r, r == row && p[0] != 2 ? col : 0, SCREEN_COLS - 1);
        break;
      case 'r':
        top = arg(0, 1) - 1, bottom = arg(1, SCREEN_ROWS) - 1;
        // Setting the margins also sends the cursor home, so the writer can't count on its old
        // position afterwards.
        move(0, 0);
        break;
      case 'h':
      case 'l':
        break;  // insert mode and the like
      case 'm':
        // Applied from left to right with an omitted value as 0, so \033[m resets the pen and 1;31
        // makes it bold, then red.
        for (int v : p) sgr(v < 0 ? 0 : v);
        break;
      default:
        stray += std::string("CSI ") + params + final + "; ";
    }
  }

  void sgr(int v) {
    if (v == 0) pen = VtPen{};
    if (v == 1) pen.bold = true;
    if (v == 2) pen.dim = true;
    if (v == 7) pen.reverse = true;
    if (v >= 30 && v <= 37) pen.fg = v - 30;
    if (v >= 40 && v <= 47) pen.bg = v - 40;
    if (v >= 90 && v <= 97) pen.fg = v - 90 + 8;
    // Valid sequences, but not expected here: the attributes drawn stay below 128, which leaves
    // eight backgrounds, and the terminals tested have at most 16 colours. One of these would mean
    // a wrong colour number.
    if (v == 39 || v == 49 || (v >= 100 && v <= 107) || v == 38 || v == 48)
      stray += "SGR " + std::to_string(v) + "; ";
  }
};

// ---- what the model should look like --------------------------------------

char32_t shape_glyph(LineGlyph g) {
  // Indexed by the value of the enum, so the order here must follow the order there.
  static constexpr char32_t SHAPES[] = {0,    U'┌', U'┐', U'└', U'┘', U'─', U'│',
                                        U'┬', U'┴', U'├', U'┤', U'┼', U'█', U'▒',
                                        U'↑', U'↓', U'←', U'→', U'·', U'°', U'±'};
  return SHAPES[static_cast<int>(g)];
}

struct Kind {
  const char* name;
  TerminalCaps caps;
  const char* locale;
  bool utf8;
};

VtCell expected_cell(const Kind& s, ScreenCell cell) {
  // The colours come from the program's own cell_colours; what is tested is that the writer sends
  // them, with bold, dim and reverse to match.
  CellColours look = cell_colours(cell.attr, s.caps.colours);
  unsigned char b = look.blank ? ' ' : cell.ch;
  VtCell v;
  char32_t u = CP437_TO_UNICODE[b];
  // Byte 0xC4 shows all ways: with UTF-8 it is expected as its Unicode character, with the
  // line-drawing set as the same horizontal line, and on a terminal with neither as 0, which
  // expect_shows takes for any printable character. Bytes that aren't line glyphs have an ASCII
  // fallback instead.
  if (s.utf8 || (u >= 0x20 && u < 0x7f)) {
    v.ch = u;
  } else if (cp437_line_glyph(b) == LineGlyph::none) {
    v.ch = static_cast<unsigned char>(cp437_ascii_fallback(b));
  } else {
    // From the line-drawing set, or some plain stand-in (0: any printable).
    v.ch = s.caps.smacs ? shape_glyph(cp437_line_glyph(b)) : 0;
  }
  // Without colours both stay -1, the value the terminal's pen keeps when no colour is sent.
  if (s.caps.colours > 0) v.pen.fg = look.foreground, v.pen.bg = look.background;
  v.pen.bold = look.bold;
  v.pen.dim = look.dim && s.caps.dim;
  v.pen.reverse = look.reverse;
  return v;
}

// Only the background of a blank shows.
bool looks_alike(const VtCell& a, const VtCell& b) {
  // An erased blank has foreground -1 where a written one has, say, 7, and both look the same. In
  // reverse the foreground fills the cell, so then the whole pen is compared.
  if (a.ch == U' ' && b.ch == U' ' && !a.pen.reverse && !b.pen.reverse) return a.pen.bg == b.pen.bg;
  return a == b;
}

std::string cell_name(int r, int c) {
  return "row " + std::to_string(r) + " column " + std::to_string(c);
}

void expect_shows(const Kind& s, const Vt& vt, const ScreenModel& m) {
  for (int r = 0; r < SCREEN_ROWS; ++r)
    for (int c = 0; c < SCREEN_COLS; ++c) {
      VtCell want = expected_cell(s, m.cells[r][c]);
      const VtCell& got = vt.cells[r][c];
      if (want.ch == 0 && got.ch > U' ' && got.ch < 0x7f) want.ch = got.ch;
      ASSERT_TRUE(looks_alike(got, want))
          << cell_name(r, c) << ": shows U+" << std::hex << static_cast<int>(got.ch) << " fg "
          << std::dec << got.pen.fg << " bg " << got.pen.bg << ", model byte "
          << int(m.cells[r][c].ch) << " attr " << int(m.cells[r][c].attr);
    }
  bool hidden = cursor_is_hidden(m);
  EXPECT_EQ(vt.cursor_visible, !hidden);
  // Where a hidden cursor stands doesn't matter, which lets the writer save the move.
  if (!hidden) {
    EXPECT_EQ(vt.row, m.cursor_row);
    EXPECT_EQ(vt.col, m.cursor_col);
    EXPECT_FALSE(vt.pending_wrap);
    // A cursor that starts above the normal scan line is expected as a block, shape 2; otherwise
    // the default shape, 0.
    EXPECT_EQ(vt.cursor_shape, m.cursor_start < CURSOR_NORMAL_START ? 2 : 0);
  }
  EXPECT_EQ(vt.scrolls, 0);
  EXPECT_EQ(vt.stray, "");
}

// ---- the writer -----------------------------------------------------------

struct Writer {
  TerminalCaps caps;
  GlyphTable glyphs;
  std::unique_ptr<TerminalOutput> out = std::make_unique<TerminalOutput>();

  Writer(const TerminalCaps& c, const char* locale) : caps(c), glyphs(glyphs_for(c, locale)) {
    output_init(*out, &caps, &glyphs, -1, SCREEN_ROWS, SCREEN_COLS);
    // Whatever this leaves in the buffer comes out with the first show, ahead of the first
    // drawing.
    output_take_screen(*out);
  }
  std::string take() {
    std::string bytes(out->bytes, out->length);
    // Emptied here, so that the next take returns only the bytes of the update after it.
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

// The bottom row and the right column are included, and nothing is clipped: the caller keeps the
// area on the screen.
void fill(ScreenModel& m, int top, int left, int bottom, int right, uint8_t ch, uint8_t attr) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) m.cells[r][c] = ScreenCell{ch, attr};
}

void set_cursor(ScreenModel& m, int row, int col, bool hidden, bool block) {
  m.cursor_row = row;
  m.cursor_col = col;
  // Hidden wins over block. A start of 0 makes the block, as it lies above the normal start line.
  m.cursor_start = hidden ? CURSOR_HIDDEN_BIT : block ? 0 : CURSOR_NORMAL_START;
  m.cursor_end = CURSOR_NORMAL_END;
}

const Kind KINDS[] = {
    {"xterm, UTF-8", xterm_caps(), "C.UTF-8", true},
    {"screen, UTF-8", screen_caps(), "C.UTF-8", true},
    {"screen, no UTF-8", screen_caps(), "C", false},
    {"plain terminal", plain_caps(), "C", false},
};

// Random drawing of every byte in every attribute, with areas cleared, the
// cursor moved, hidden and reshaped, and now and then a redraw from scratch;
// checked on the terminal after each update. A redraw must leave the
// terminal as the updates did, blanks' colours too, where it has no erase.
TEST(TerminalOutput, EveryUpdateLeavesTheTerminalShowingTheModel) {
  for (const Kind& s : KINDS) {
    SCOPED_TRACE(s.name);
    Writer w(s.caps, s.locale);
    Vt vt(s.caps);
    ScreenModel m;
    screen_model_reset(m);
    // A fixed seed, so that the step number in a failure can be reached again by running the same
    // build.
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
        // any(n) gives 0 to n - 1, so the far corner stays on the screen: from row 20 the bottom
        // is 20 to 24.
        fill(m, row, col, row + any(SCREEN_ROWS - row), col + any(SCREEN_COLS - col),
             any(4) ? ' ' : 0, static_cast<uint8_t>(any(128)));
      } else if (kind < 9) {
        set_cursor(m, row, col, any(3) == 0, any(4) == 0);
      } else {
        output_forget(*w.out);
      }
      // The same terminal takes the bytes of all steps, so a cell the writer wrongly believes to
      // be up to date shows up as a difference.
      vt.feed(w.show(m));
      ASSERT_NO_FATAL_FAILURE(expect_shows(s, vt, m)) << "step " << step;
      // Compared exactly here, not by looks_alike. With an erase sequence a blank may have been
      // erased in one drawing and written in the other, leaving different foregrounds, so only
      // terminals without one are held to this.
      if (step % 50 == 49 && !s.caps.ech) {
        Writer fresh(s.caps, s.locale);
        Vt redrawn(s.caps);
        redrawn.feed(fresh.show(m));
        for (int r = 0; r < SCREEN_ROWS; ++r)
          for (int c = 0; c < SCREEN_COLS; ++c)
            ASSERT_EQ(redrawn.cells[r][c], vt.cells[r][c]) << cell_name(r, c);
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

// Expected bytes follow from the cursor at row 12, column 37 and a grey on black pen. The 40
// erased blanks, for instance, need a move to row 20, column 5, the colours, \033[40X, and
// \033[13;38H to bring the cursor back.
TEST(TerminalOutput, OneChangeCostsOnlyItsCellsMovesAndColours) {
  const struct {
    const char* name;
    void (*change)(ScreenModel&);
    const char* expected;  // on the xterm
  } cases[] = {
      {"nothing changed", [](ScreenModel&) {}, ""},
      {"a digit typed in the field",
       [](ScreenModel& m) {
         // The cursor is already here and the foreground is already grey, so only the red
         // background, 41, precedes the digit. Writing it leaves the cursor at column 38, where
         // the model wants it.
         put(m, 12, 37, "1", make_attr(4, 7));
         set_cursor(m, 12, 38, false, false);
       },
       "\033[41m1"},
      {"a few cells on: the cells between written again",
       [](ScreenModel& m) {
         // Between m at column 10 and U at 13 lie two unchanged cells. Writing "en" again takes
         // two bytes, where the move \033[2C takes four.
         put(m, 5, 10, "m", 0x07);
         put(m, 5, 13, "U", 0x07);
         set_cursor(m, 5, 14, false, false);
       },
       "\033[6;11Hmen"
       "U"},
      {"far along the row: one move",
       [](ScreenModel& m) {
         // After m the cursor is at column 11, so x at 40 is 29 columns on, too far to write the
         // cells between again.
         put(m, 5, 10, "m", 0x07);
         put(m, 5, 40, "x", 0x07);
         set_cursor(m, 5, 41, false, false);
       },
       "\033[6;11Hm\033[29Cx"},
      {"the start of the next row: carriage return and line feed",
       [](ScreenModel& m) {
         // From column 37 to 50 is a move of 13. After the a, carriage return and line feed are
         // two bytes to column 0 of row 13.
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
    // Draws the starting screen and throws the bytes away, so that the second show holds the
    // change alone.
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
    // The frame bytes and the c are separate literals because c is a hexadecimal digit and would
    // otherwise be read as part of \xC4.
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
  // One writer goes through all the steps, so their order matters: b has to drop the bold that a
  // left behind, and the reset it uses for that loses the colours, which are sent again as 31;40.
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
    // plain_caps has the margin sequences but no erase, so each case takes away or adds what it
    // needs to leave the writer a single way.
    if (!c.margins) caps.smam = caps.rmam = nullptr;
    if (c.erase) caps.ech = "\033[%p1%dX";
    Writer w(caps, "C");
    ScreenModel m;
    screen_model_reset(m);
    // Hidden, so that no cursor move follows the cell in the expected bytes.
    set_cursor(m, 0, 0, true, false);
    m.cells[24][79] = c.before;
    Vt vt(caps);
    vt.feed(w.show(m));
    m.cells[24][79] = c.after;
    std::string bytes = w.show(m);
    EXPECT_EQ(bytes, c.expected);
    vt.feed(bytes);
    // Covers the first drawing of the whole screen as well, since both updates went to this
    // terminal.
    EXPECT_EQ(vt.scrolls, 0);
  }
}

TEST(TerminalOutput, LeavingGivesAPlainVisibleCursorAndTheShellsScreen) {
  TerminalCaps caps = xterm_caps();
  char bytes[256];
  // The function fills bytes and returns the length before the string is built from them. The
  // order is attributes off, cursor visible, its default shape, the shell's screen, then the
  // keypad mode off.
  EXPECT_EQ(std::string(bytes, output_leaving_bytes(caps, bytes, sizeof bytes)),
            "\033(B\033[m\033[?12l\033[?25h\033[0 q\033[?1049l\033[?1l\033>");
  // Without a screen of its own, the program's is cleared away.
  caps.smcup = caps.rmcup = nullptr;
  std::string plain(bytes, output_leaving_bytes(caps, bytes, sizeof bytes));
  EXPECT_NE(plain.find("\033[H\033[2J"), std::string::npos) << plain;
}

}  // namespace
