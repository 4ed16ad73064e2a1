// How code page 437 bytes look on a terminal whose locale can't show them.
#pragma once

// A plain ASCII stand-in for a byte when the terminal's line-drawing set has
// none: accented letters lose their accent, pictures and symbols become '?'.
char cp437_ascii_fallback(unsigned char c);

// Line-drawing characters of the terminal's alternate set, by shape.
enum class LineGlyph { none, ul, ur, ll, lr, hline, vline, ttee, btee, ltee, rtee, plus, block, board,
                       uarrow, darrow, larrow, rarrow, bullet, degree, plminus };
LineGlyph cp437_line_glyph(unsigned char c);
