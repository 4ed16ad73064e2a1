// The glyph table against the VGA's own shapes, written here row by row, and
// against the stand-ins a font may hold for a character it lacks.
#include "platform/vga/vga_font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

namespace {

std::string code_name(int code) {
  char name[8];
  std::snprintf(name, sizeof name, "0x%02X", code);
  return name;
}

// A scan line as '#' for ink and '.' for paper, the leftmost pixel first.
std::string row_text(uint8_t bits) {
  std::string text;
  for (int x = 0; x < VGA_GLYPH_WIDTH; ++x) text += (bits >> (7 - x)) & 1 ? '#' : '.';
  return text;
}

bool is_blank(int code) {
  return code == 0x00 || code == 0x20 || code == 0xFF;
}

// The PC's font repeats no glyph but the blank, shown by code 0, the space
// and the no-break space FF; a glyph seen twice is a stand-in for another
// character (the single lines for the double ones, the arrows for the
// triangles).
TEST(VgaFont, EveryGlyphIsItsOwnButTheThreeBlanks) {
  for (int code : {0x00, 0x20, 0xFF})
    for (int y = 0; y < VGA_GLYPH_HEIGHT; ++y) EXPECT_EQ(VGA_FONT[code][y], 0) << code_name(code);
  for (int a = 0; a < 256; ++a)
    for (int b = a + 1; b < 256; ++b) {
      if (is_blank(a) && is_blank(b)) continue;
      EXPECT_NE(std::memcmp(VGA_FONT[a], VGA_FONT[b], VGA_GLYPH_HEIGHT), 0)
          << code_name(a) << " and " << code_name(b) << " share a glyph";
    }
}

// Some scan lines of a glyph, from first_row down, each 8 pixels of '#' or
// '.', one blank between them.
struct GlyphRows {
  const char* name;
  uint8_t code;
  int first_row;
  std::string rows;
};

void PrintTo(const GlyphRows& g, std::ostream* out) {
  *out << code_name(g.code);
}

// The same scan line on all 16 rows.
std::string every_row(const std::string& row) {
  std::string rows = row;
  for (int y = 1; y < VGA_GLYPH_HEIGHT; ++y) rows += " " + row;
  return rows;
}

class VgaGlyph : public ::testing::TestWithParam<GlyphRows> {};

TEST_P(VgaGlyph, HasTheseRows) {
  const GlyphRows& g = GetParam();
  std::string seen;
  int rows = static_cast<int>(g.rows.size() + 1) / (VGA_GLYPH_WIDTH + 1);
  ASSERT_LE(g.first_row + rows, VGA_GLYPH_HEIGHT);
  for (int y = g.first_row; y < g.first_row + rows; ++y)
    seen += (seen.empty() ? "" : " ") + row_text(VGA_FONT[g.code][y]);
  EXPECT_EQ(seen, g.rows) << code_name(g.code) << " from row " << g.first_row;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, VgaGlyph,
    ::testing::Values(
        // The double frame: two lines a row apart, two columns apart.
        GlyphRows{"DoubleDownRight", 0xC9, 5, "........ ..###### ..##.... ..##.### ..##.##."},
        GlyphRows{"DoubleHorizontal", 0xCD, 5, "........ ######## ........ ######## ........"},
        GlyphRows{"DoubleVertical", 0xBA, 0, every_row("..##.##.")},
        // The single frame: one line, on the row between the double's two.
        GlyphRows{"SingleDownRight", 0xDA, 5, "........ ........ ...##### ...##... ...##..."},
        GlyphRows{"SingleHorizontal", 0xC4, 5, "........ ........ ######## ........ ........"},
        GlyphRows{"SingleVertical", 0xB3, 0, every_row("...##...")},
        // The triangles both stand on rows 4 to 10.
        GlyphRows{"TriangleUp", 0x1E, 3,
                  "........ ...#.... ..###... ..###... .#####.. .#####.. #######. #######. "
                  "........"},
        GlyphRows{"TriangleDown", 0x1F, 3,
                  "........ #######. #######. .#####.. .#####.. ..###... ..###... ...#.... "
                  "........"},
        // The VGA's zero has a diagonal stroke, so it can't be taken for an O.
        GlyphRows{"DigitZero", 0x30, 1,
                  "........ .#####.. ##...##. ##...##. ##..###. ##.####. ####.##. ###..##. "
                  "##...##. ##...##. .#####.. ........"},
        // The VGA's acute accent: three rows from row 1, above a blank row;
        // its diaeresis: one row, two blank rows under it.
        GlyphRows{"SmallAWithAcute", 0xA0, 0,
                  "........ ....##.. ...##... ..##.... ........ .####..."},
        GlyphRows{"SmallUWithAcute", 0xA3, 0,
                  "........ ....##.. ...##... ..##.... ........ ##..##.."},
        GlyphRows{"SmallUWithDiaeresis", 0x81, 1, "........ ##..##.. ........ ........ ##..##.."},
        // The half blocks split after row 6; the small square is rows 4 to 10.
        GlyphRows{"UpperHalf", 0xDF, 5, "######## ######## ........ ........"},
        GlyphRows{"LowerHalf", 0xDC, 5, "........ ........ ######## ########"},
        GlyphRows{"LeftHalf", 0xDD, 0, every_row("####....")},
        GlyphRows{"FullBlock", 0xDB, 0, every_row("########")},
        GlyphRows{"SmallSquare", 0xFE, 3,
                  "........ .#####.. .#####.. .#####.. .#####.. .#####.. .#####.. .#####.. "
                  "........"},
        GlyphRows{"EighthNote", 0x0D, 1,
                  "........ ..###### ..##..## ..###### ..##.... ..##.... ..##.... ..##.... "
                  ".###.... ####.... ###..... ........"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
