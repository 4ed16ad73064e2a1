// Frames: grids of box-drawing characters with single or double lines, and
// straight rules.
#pragma once

#include <cstdint>

// Line styles of frames and rules; other values are taken by their low bit.
inline constexpr uint8_t SINGLE_LINE = 0;
inline constexpr uint8_t DOUBLE_LINE = 1;

// Four single characters (horizontal and vertical, single and double), then
// fourteen groups of four indexed by outer style * 2 + inner style.
extern const unsigned char BOX_CHARS[60];

enum GridLineKind : uint8_t { GRID_TOP = 0, GRID_CONTENT = 1, GRID_SEPARATOR = 2, GRID_BOTTOM = 3 };

char* build_grid_line(char* buffer, uint8_t outer, uint8_t inner, uint8_t kind, uint8_t columns,
                      uint8_t cell_width);
bool draw_grid(uint8_t outer, uint8_t inner, uint8_t rows, uint8_t cell_height, uint8_t columns,
               uint8_t cell_width, uint8_t top, uint8_t left, uint8_t background,
               uint8_t foreground);
void draw_rule(uint8_t style, uint8_t row1, uint8_t column1, uint8_t row2, uint8_t column2,
               uint8_t background, uint8_t foreground);
