// How a cell of the screen model looks on a terminal: the glyph of its code
// page 437 byte where the locale can't show the true one, and the colours of
// its attribute for the colours the terminal has.
#pragma once

#include <cstdint>

// A plain ASCII stand-in for a byte when the terminal's line-drawing set has
// none: accented letters lose their accent, pictures and symbols become '?'.
// Never a control character.
char cp437_ascii_fallback(unsigned char c);

// Line-drawing characters of the terminal's alternate set, by shape.
enum class LineGlyph {
  none,
  ul,
  ur,
  ll,
  lr,
  hline,
  vline,
  ttee,
  btee,
  ltee,
  rtee,
  plus,
  block,
  board,
  uarrow,
  darrow,
  larrow,
  rarrow,
  bullet,
  degree,
  plminus
};
LineGlyph cp437_line_glyph(unsigned char c);

// The terminal's colour number (ANSI order: 1 red, 4 blue) of a DOS colour
// 0-15; 8-15 are the bright ones.
int dos_colour_to_ansi(int dos);

// How a terminal with 16, 8 or no colours shows an attribute.
struct CellColours {
  int foreground;  // terminal colour: 0-15 with 16 colours, 0-7 with 8
  int background;  // terminal colour 0-7
  bool bold;       // the bright foregrounds where only 8 colours exist
  bool dim;        // dark grey where only 8 colours exist: grey, dimmed
  bool reverse;    // any background but black, without colours
  bool blank;      // black on black with 8 colours, which have no pair for it
};
CellColours cell_colours(uint8_t attr, int colours);
