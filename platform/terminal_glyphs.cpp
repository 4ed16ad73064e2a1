/*
 * Turns code page 437 bytes and DOS attributes into what a terminal can draw, keeping no state
 * between calls. A byte is looked up as Unicode to find a line-drawing shape; the ASCII fallback
 * stands in where there is none. Colours are put in the terminal's order, then reduced to what 16,
 * 8 or fewer colours can express.
 */
#include "platform/terminal_glyphs.h"

#include "platform/cp437.h"
#include "platform/screen_model.h"

namespace {
// Terminal colours in the order of the DOS ones: DOS 1 is blue and 4 red,
// ANSI the other way round.
constexpr int DOS_TO_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int DOS_BLACK = 0, DOS_DARK_GREY = 8, ANSI_GREY = 7;
constexpr int BASIC_COLOURS = 8, ALL_COLOURS = 16;
}  // namespace

char cp437_ascii_fallback(unsigned char c) {
  // 0x7F is left out because it is a control character in ASCII; it ends as '?'.
  if (c >= 0x20 && c < 0x7F) return static_cast<char>(c);
  if (c == 0 || c == 0xFF) return ' ';
  // Accented letters of 0x80-0xA5, in code order, as their plain letters.
  static constexpr char LETTERS[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounN";
  if (c >= 0x80 && c <= 0xA5) {
    // 0x9B-0x9F are currency signs and a florin, not letters.
    if (c >= 0x9B && c <= 0x9F) return '?';
    // The table holds places for the currency range, though they are never returned, so that 0xA0
    // still lands on index 32, 'a'.
    return LETTERS[c - 0x80];
  }
  if (c == 0xE1) return 's';  // sharp s
  return '?';
}

LineGlyph cp437_line_glyph(unsigned char c) {
  // Single, double and mixed lines fold into one shape, and half blocks into the full one.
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
  // The low three bits are reordered and the intensity bit is carried over: bright red, 12, has
  // low bits 4, which give 1, and adding 8 makes 9.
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
    // The number must stay within 0-7 here, so the intensity bit is dropped from it and kept as
    // bold.
    c.foreground = dos_colour_to_ansi(fg & 7);
    c.background = dos_colour_to_ansi(bg);
    c.bold = (fg & ATTR_HIGH_INTENSITY) != 0;
    // Dark grey shares its low bits with black, so on black it would get black as its colour too:
    // foreground 8 becomes dimmed grey, foreground 0 is marked blank.
    if ((fg & 7) == DOS_BLACK && bg == DOS_BLACK) {
      c.foreground = ANSI_GREY;
      c.bold = false;
      c.dim = fg == DOS_DARK_GREY;
      c.blank = !c.dim;
    }
  } else {
    c.foreground = ANSI_GREY;
    c.bold = (fg & ATTR_HIGH_INTENSITY) != 0;
    c.reverse = bg != DOS_BLACK;
  }
  return c;
}
