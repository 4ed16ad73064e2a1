// How a cell of the screen model looks on a terminal: the glyph of its code
// page 437 byte where the locale can't show the true one, and the colours of
// its attribute for the colours the terminal has.
#pragma once

#include <cstdint>

#include "platform/cp437.h"  // cp437_ascii_fallback, the plain stand-ins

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

// The bytes a terminal is sent for each code page 437 byte: its true glyph in
// the locale's encoding where the locale can show it one column wide, else a
// character of the line-drawing set, else a plain ASCII stand-in. Never a
// control character, whatever the byte.
inline constexpr int GLYPH_MAX_BYTES = 7;
struct Glyph {
  char bytes[GLYPH_MAX_BYTES];
  unsigned char length;
  bool line_drawing;  // to be sent with the line-drawing set on
};
struct GlyphTable {
  Glyph of[256];
};
// Uses the current locale; acsc is the terminal's line-drawing pairs, null
// when it has no line-drawing set to switch to.
void glyph_table_build(GlyphTable& table, const char* acsc);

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
