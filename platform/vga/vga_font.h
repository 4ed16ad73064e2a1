// The VGA's 8x16 text-mode glyphs for the 256 code page 437 codes: one byte
// per scan line, the leftmost pixel in the high bit.
#pragma once

#include <cstdint>

inline constexpr int VGA_GLYPH_WIDTH = 8;
inline constexpr int VGA_GLYPH_HEIGHT = 16;

extern const uint8_t VGA_FONT[256][VGA_GLYPH_HEIGHT];
