#include "platform/terminal/terminal_glyphs.h"

#include <climits>
#include <cstring>
#include <cwchar>

#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/locale_text.h"
#include "platform/screen_model.h"

namespace {
// Terminal colours in the order of the DOS ones: DOS 1 is blue and 4 red,
// ANSI the other way round.
constexpr int DOS_TO_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int ANSI_GREY = 7;
constexpr int BASIC_COLOURS = 8, ALL_COLOURS = 16;

// Each line-drawing shape: its letter in the VT100 line-drawing set (the keys
// of acsc), and what stands for it where the terminal has no such set.
struct LineLetters {
  char vt100;
  char plain;
};
constexpr LineLetters LINE_LETTERS[] = {
    {0, ' '},    // none
    {'l', '+'},  // ul
    {'k', '+'},  // ur
    {'m', '+'},  // ll
    {'j', '+'},  // lr
    {'q', '-'},  // hline
    {'x', '|'},  // vline
    {'w', '+'},  // ttee
    {'v', '+'},  // btee
    {'t', '+'},  // ltee
    {'u', '+'},  // rtee
    {'n', '+'},  // plus
    {'0', '#'},  // block
    {'a', '#'},  // board
    {'-', '^'},  // uarrow
    {'.', 'v'},  // darrow
    {',', '<'},  // larrow
    {'+', '>'},  // rarrow
    {'~', 'o'},  // bullet
    {'f', 'o'},  // degree
    {'g', '#'},  // plminus
};
static_assert(sizeof LINE_LETTERS / sizeof LINE_LETTERS[0] ==
              static_cast<int>(LineGlyph::plminus) + 1);

bool printable_ascii(unsigned char b) {
  return b >= 0x20 && b < 0x7F;
}

// The byte's true glyph in the locale's encoding, if the locale has it and it
// takes one column. In an 8-bit encoding the bytes 0x80-0x9F are refused too:
// a terminal may take them for control characters.
bool native_glyph(unsigned char b, bool utf8, Glyph& g) {
  wchar_t wc = static_cast<wchar_t>(CP437_TO_UNICODE[b]);
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  size_t n = std::wcrtomb(bytes, wc, &state);
  if (n == static_cast<size_t>(-1) || n == 0 || n > GLYPH_MAX_BYTES || wcwidth(wc) != 1)
    return false;
  for (size_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    bool ok = c < 0x80 ? printable_ascii(c) : utf8 || c >= 0xA0;
    if (!ok) return false;
  }
  std::memcpy(g.bytes, bytes, n);
  g.length = static_cast<unsigned char>(n);
  return true;
}

// The terminal's character for a line-drawing letter, or 0.
char acs_character(const char* acsc, char letter) {
  if (!acsc || letter == 0) return 0;
  for (const char* p = acsc; p[0] && p[1]; p += 2)
    if (p[0] == letter) return printable_ascii(static_cast<unsigned char>(p[1])) ? p[1] : 0;
  return 0;
}

void set_single(Glyph& g, char c, bool line_drawing) {
  g.bytes[0] = c;
  g.length = 1;
  g.line_drawing = line_drawing;
}

}  // namespace

void glyph_table_build(GlyphTable& table, const char* acsc) {
  bool utf8 = text_charset_of_locale() == TextCharset::utf8;
  for (int b = 0; b < 256; ++b) {
    Glyph& g = table.of[b];
    g = Glyph{};
    auto byte = static_cast<unsigned char>(b);
    if (native_glyph(byte, utf8, g)) continue;
    LineGlyph shape = cp437_line_glyph(byte);
    if (shape != LineGlyph::none) {
      const LineLetters& letters = LINE_LETTERS[static_cast<int>(shape)];
      char acs = acs_character(acsc, letters.vt100);
      set_single(g, acs ? acs : letters.plain, acs != 0);
    } else {
      set_single(g, cp437_ascii_fallback(byte), false);
    }
  }
}

LineGlyph cp437_line_glyph(unsigned char c) {
  switch (CP437_TO_UNICODE[c]) {
    case 0x250C:
    case 0x2554:
    case 0x2553:
    case 0x2552:
      return LineGlyph::ul;
    case 0x2510:
    case 0x2557:
    case 0x2556:
    case 0x2555:
      return LineGlyph::ur;
    case 0x2514:
    case 0x255A:
    case 0x2559:
    case 0x2558:
      return LineGlyph::ll;
    case 0x2518:
    case 0x255D:
    case 0x255C:
    case 0x255B:
      return LineGlyph::lr;
    case 0x2500:
    case 0x2550:
      return LineGlyph::hline;
    case 0x2502:
    case 0x2551:
      return LineGlyph::vline;
    case 0x252C:
    case 0x2566:
    case 0x2565:
    case 0x2564:
      return LineGlyph::ttee;
    case 0x2534:
    case 0x2569:
    case 0x2568:
    case 0x2567:
      return LineGlyph::btee;
    case 0x251C:
    case 0x2560:
    case 0x255E:
    case 0x255F:
      return LineGlyph::ltee;
    case 0x2524:
    case 0x2563:
    case 0x2561:
    case 0x2562:
      return LineGlyph::rtee;
    case 0x253C:
    case 0x256C:
    case 0x256A:
    case 0x256B:
      return LineGlyph::plus;
    case 0x2588:
    case 0x2584:
    case 0x2580:
    case 0x258C:
    case 0x2590:
    case 0x25A0:
      return LineGlyph::block;
    case 0x2591:
    case 0x2592:
    case 0x2593:
      return LineGlyph::board;
    case 0x2191:
      return LineGlyph::uarrow;
    case 0x2193:
      return LineGlyph::darrow;
    case 0x2190:
      return LineGlyph::larrow;
    case 0x2192:
      return LineGlyph::rarrow;
    case 0x00B7:
    case 0x2219:
    case 0x2022:
      return LineGlyph::bullet;
    case 0x00B0:
      return LineGlyph::degree;
    case 0x00B1:
      return LineGlyph::plminus;
    default:
      return LineGlyph::none;
  }
}

int dos_colour_to_ansi(int dos) {
  return DOS_TO_ANSI[dos & 7] + (dos & ATTR_HIGH_INTENSITY);
}

CellColours cell_colours(uint8_t attr, int colours) {
  int fg = attr_foreground(attr);
  int bg = attr_background(attr);
  CellColours c{};
  if (colours >= ALL_COLOURS) {
    c.foreground = dos_colour_to_ansi(fg);
    c.background = dos_colour_to_ansi(bg);
  } else if (colours >= BASIC_COLOURS) {
    c.foreground = dos_colour_to_ansi(fg & 7);
    c.background = dos_colour_to_ansi(bg);
    c.bold = (fg & ATTR_HIGH_INTENSITY) != 0;
    if ((fg & 7) == BLACK && bg == BLACK) {
      c.foreground = ANSI_GREY;
      c.bold = false;
      c.dim = fg == DARK_GREY;
      c.blank = !c.dim;
    }
  } else {
    c.foreground = ANSI_GREY;
    c.bold = (fg & ATTR_HIGH_INTENSITY) != 0;
    c.reverse = bg != BLACK;
  }
  return c;
}
