#include "toolkit/frames.h"

#include "platform/console.h"
#include "toolkit/screen.h"
#include "toolkit/strings.h"

// clang-format off
const unsigned char BOX_CHARS[60] = {
    0xC4, 0xCD, 0xB3, 0xBA,  // single characters: ─ ═ │ ║
    0xDA, 0xDA, 0xC9, 0xC9,  //  1 top-left corner
    0xC2, 0xD2, 0xD1, 0xCB,  //  2 top junction
    0xBF, 0xBF, 0xBB, 0xBB,  //  3 top-right corner
    0xC3, 0xC6, 0xC7, 0xCC,  //  4 left junction
    0xC5, 0xCE, 0xC5, 0xCE,  //  5 inner crossing
    0xB4, 0xB5, 0xB6, 0xB9,  //  6 right junction
    0xC0, 0xC0, 0xC8, 0xC8,  //  7 bottom-left corner
    0xC1, 0xD0, 0xCF, 0xCA,  //  8 bottom junction
    0xD9, 0xD9, 0xBC, 0xBC,  //  9 bottom-right corner
    0xC4, 0xC4, 0xCD, 0xCD,  // 10 border, horizontal
    0xB3, 0xB3, 0xBA, 0xBA,  // 11 border, vertical
    0xC4, 0xCD, 0xC4, 0xCD,  // 12 inner line, horizontal
    0xB3, 0xBA, 0xB3, 0xBA,  // 13 inner line, vertical
    0x20, 0x20, 0x20, 0x20,  // 14 cell interior
};
// clang-format on

namespace {

constexpr int SINGLE_CHARS = 4;

enum Group {
  TOP_LEFT = 1,
  TOP_JUNCTION,
  TOP_RIGHT,
  LEFT_JUNCTION,
  CROSSING,
  RIGHT_JUNCTION,
  BOTTOM_LEFT,
  BOTTOM_JUNCTION,
  BOTTOM_RIGHT,
  BORDER_H,
  BORDER_V,
  INNER_H,
  INNER_V,
  INTERIOR
};

// Left end, fill, between cells, right end, for each line kind.
constexpr Group LINE_PARTS[4][4] = {
    {TOP_LEFT, BORDER_H, TOP_JUNCTION, TOP_RIGHT},
    {BORDER_V, INTERIOR, INNER_V, BORDER_V},
    {LEFT_JUNCTION, INNER_H, CROSSING, RIGHT_JUNCTION},
    {BOTTOM_LEFT, BORDER_H, BOTTOM_JUNCTION, BOTTOM_RIGHT},
};

char box_char(Group group, int style_index) {
  return static_cast<char>(BOX_CHARS[SINGLE_CHARS + (group - 1) * 4 + style_index]);
}

}  // namespace

char* build_grid_line(char* buffer, uint8_t outer, uint8_t inner, uint8_t kind, uint8_t columns,
                      uint8_t cell_width) {
  // Styles other than 0 and 1 are taken by their low bit, so the table is never
  // read past a group; a line of no cells is empty.
  buffer[0] = '\0';
  if (columns == 0) return buffer;
  int style = (outer & 1) * 2 + (inner & 1);
  const Group* parts = LINE_PARTS[kind & 3];
  char left = box_char(parts[0], style), fill = box_char(parts[1], style);
  char between = box_char(parts[2], style), right = box_char(parts[3], style);
  char* out = buffer;
  *out++ = left;
  for (int cell = 0; cell < columns; ++cell) {
    for (int i = 0; i < cell_width; ++i) *out++ = fill;
    if (cell + 1 < columns) *out++ = between;
  }
  *out++ = right;
  *out = '\0';
  return buffer;
}

bool draw_grid(uint8_t outer, uint8_t inner, uint8_t rows, uint8_t cell_height, uint8_t columns,
               uint8_t cell_width, uint8_t top, uint8_t left, uint8_t background,
               uint8_t foreground) {
  set_colours(background, foreground);
  OwnedString line = str_new(static_cast<std::size_t>(columns) * (cell_width + 1) + 1);
  if (!line) return false;
  int row = top;
  auto write_line = [&](uint8_t kind) {
    place_cursor(row++, left);
    put_text(build_grid_line(line.get(), outer, inner, kind, columns, cell_width));
  };
  write_line(GRID_TOP);
  for (int r = 0; r < rows; ++r) {
    for (int h = 0; h < cell_height; ++h) write_line(GRID_CONTENT);
    if (r + 1 < rows) write_line(GRID_SEPARATOR);
  }
  write_line(GRID_BOTTOM);
  return true;
}

void draw_rule(uint8_t style, uint8_t row1, uint8_t column1, uint8_t row2, uint8_t column2,
               uint8_t background, uint8_t foreground) {
  set_colours(background, foreground);
  if (row1 == row2)
    for (int c = column1; c <= column2; ++c) {
      place_cursor(row1, c);
      console_write_char(static_cast<char>(BOX_CHARS[style & 1]));
    }
  if (column1 == column2)
    for (int r = row1; r <= row2; ++r) {
      place_cursor(r, column1);
      console_write_char(static_cast<char>(BOX_CHARS[2 + (style & 1)]));
    }
}
