// The glyph table against the VGA's own shapes, written here row by row (some
// as pictures, the game's glyphs whole as bytes), and against the stand-ins a
// font may hold for a character it lacks.
#include "platform/vga/vga_font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

namespace {

// Reads the glyph table through two routes that share row_text, which turns one byte of a scan
// line into eight characters. One plain test walks the entire table and looks for repeated glyphs,
// while two parameterised suites compare chosen glyphs with expected shapes: one takes pictures of
// some rows, the other all 16 rows as bytes. In both suites the table's rows and the expected ones
// end up as text, so a failure shows the shape rather than numbers. The tests only read the table
// and keep no state between them, so their order doesn't matter. code_name supplies the
// hexadecimal code that failure messages and parameter printing use.
std::string code_name(int code) {
  // Room for "0x", two digits and the terminating zero, 5 characters, with some to spare. snprintf
  // is given the size of the array, so a larger int would be cut short and not written past the
  // end.
  char name[8];
  std::snprintf(name, sizeof name, "0x%02X", code);
  // The array is copied into the returned std::string, so nothing refers to the local buffer once
  // the function ends.
  return name;
}

// A scan line as '#' for ink and '.' for paper, the leftmost pixel first.
std::string row_text(uint8_t bits) {
  std::string text;
  // Column x is bit 7 - x, so the high bit is read first and lands on the left. For 0x18, binary
  // 00011000, the bits at x 3 and 4 are set and the text is "...##...". The & binds tighter than
  // the ?:, so the choice is made on the single masked bit. Two different bytes give two different
  // texts, which lets the tests below compare texts in place of bytes.
  for (int x = 0; x < VGA_GLYPH_WIDTH; ++x) text += (bits >> (7 - x)) & 1 ? '#' : '.';
  return text;
}

// Tells which codes may share a glyph. The pair loop below asks it of both codes of a pair, so
// this list and the one that the test checks for zero rows have to stay the same.
bool is_blank(int code) {
  return code == 0x00 || code == 0x20 || code == 0xFF;
}

// The PC's font repeats no glyph but the blank, shown by code 0, the space
// and the no-break space FF; a glyph seen twice is a stand-in for another
// character (the single lines for the double ones, the arrows for the
// triangles).
TEST(VgaFont, EveryGlyphIsItsOwnButTheThreeBlanks) {
  // The three blanks are checked for empty rows first, because the pair loop skips them among
  // themselves and would not notice if one of them held ink. EXPECT lets the loop go on, so one
  // run reports each row that is wrong.
  for (int code : {0x00, 0x20, 0xFF})
    for (int y = 0; y < VGA_GLYPH_HEIGHT; ++y) EXPECT_EQ(VGA_FONT[code][y], 0) << code_name(code);
  // Starting b at a + 1 takes each pair once and never sets a glyph against itself: 256 * 255 / 2
  // = 32640 pairs.
  for (int a = 0; a < 256; ++a)
    for (int b = a + 1; b < 256; ++b) {
      // Both codes must be blank for the pair to be skipped, which leaves out just three pairs: 00
      // with 20, 00 with FF and 20 with FF. A blank is still compared with the other codes, so a
      // character whose glyph was left empty fails here as a copy of code 0.
      if (is_blank(a) && is_blank(b)) continue;
      // memcmp returns 0 for equal bytes, so any other result means the glyphs differ in at least
      // one row. Its count is in bytes while the constant counts rows; the two agree because a
      // scan line of 8 pixels takes one byte.
      EXPECT_NE(std::memcmp(VGA_FONT[a], VGA_FONT[b], VGA_GLYPH_HEIGHT), 0)
          << code_name(a) << " and " << code_name(b) << " share a glyph";
    }
}

// Some scan lines of a glyph, from first_row down, each 8 pixels of '#' or
// '.', one blank between them.
struct GlyphRows {
  // Becomes the last part of the test's name, so it must be unique within the suite and keep to
  // characters GoogleTest accepts there: letters, digits and underscores, no blanks or hyphens.
  const char* name;
  // The index into VGA_FONT. Being a uint8_t, it can't go beyond the 256 glyphs of the table.
  uint8_t code;
  // Counted from 0 at the top of the glyph. Added to the number of rows in the picture it may
  // reach 16 but not pass it.
  int first_row;
  // For n rows the text is 9 * n - 1 characters long: 8 for each row and a blank between
  // neighbours, with none at either end. The test works out n from this length, so a second blank
  // or a trailing one makes the comparison fail.
  std::string rows;
};

// GoogleTest finds this function by the type of its argument, so it has to stay in the same
// namespace as GlyphRows. Without it the parameter would be printed as a dump of the struct's
// bytes.
void PrintTo(const GlyphRows& g, std::ostream* out) {
  *out << code_name(g.code);
}

// The same scan line on all 16 rows.
std::string every_row(const std::string& row) {
  // The first row goes in without a blank before it, and the loop then adds the other 15, each
  // behind its separator. The result is 16 * 8 + 15 = 143 characters, from which the test gets
  // back (143 + 1) / 9 = 16 rows.
  std::string rows = row;
  for (int y = 1; y < VGA_GLYPH_HEIGHT; ++y) rows += " " + row;
  return rows;
}

// Needs no body: its base class brings in the parameter, and each GlyphRows in the list below runs
// as a test of its own.
class VgaGlyph : public ::testing::TestWithParam<GlyphRows> {};

// Rebuilds the picture from the table in the same form as the expected one, then compares the two
// as single strings. Rows outside the picture are not looked at, so a shape's top and bottom are
// held in place only where its picture includes the blank rows around it.
TEST_P(VgaGlyph, HasTheseRows) {
  const GlyphRows& g = GetParam();
  std::string seen;
  // Adding 1 stands for the blank that the last row lacks, so the length becomes a multiple of 9.
  // SingleHorizontal has 5 * 8 + 4 = 44 characters, and 45 / 9 gives 5 rows. If a picture has a
  // wrong length the division drops the remainder, but the final comparison still fails, since the
  // text built below is 9 * n - 1 long.
  int rows = static_cast<int>(g.rows.size() + 1) / (VGA_GLYPH_WIDTH + 1);
  // An ASSERT and not an EXPECT, because it must leave the test before the loop reads beyond row
  // 15 of the glyph. A full-height picture starting at row 0 gives exactly 16, which is allowed;
  // EighthNote gives 1 + 12 = 13.
  ASSERT_LE(g.first_row + rows, VGA_GLYPH_HEIGHT);
  // Rows are read from the table from the top down. The separator is put in only once seen holds
  // something, so the text has no leading blank and matches the form of the expected picture.
  for (int y = g.first_row; y < g.first_row + rows; ++y)
    seen += (seen.empty() ? "" : " ") + row_text(VGA_FONT[g.code][y]);
  // One comparison for the whole picture, so a failure prints both shapes in full. The message
  // adds the starting row, as the picture alone doesn't tell where in the glyph it belongs.
  EXPECT_EQ(seen, g.rows) << code_name(g.code) << " from row " << g.first_row;
}

// Many pictures begin and end a row outside the shape, which fixes its extent as well as its form.
// TriangleUp starts at row 3 with a blank, has ink on the next seven rows, 4 to 10, and closes
// with a blank on row 11. The halves show two rows on each side of the split instead: 5 and 6,
// then 7 and 8. The function at the end names each test after its entry; without it GoogleTest
// would number them, and the numbers would shift whenever an entry was put in between.
INSTANTIATE_TEST_SUITE_P(
    Shapes, VgaGlyph,
    ::testing::Values(
        // The double frame's vertical: two lines two columns apart.
        GlyphRows{"DoubleVertical", 0xBA, 0, every_row("..##.##.")},
        // The single frame: one line, on row 7.
        GlyphRows{"SingleHorizontal", 0xC4, 5, "........ ........ ######## ........ ........"},
        GlyphRows{"SingleVertical", 0xB3, 0, every_row("...##...")},
        // The triangles both stand on rows 4 to 10.
        GlyphRows{"TriangleUp", 0x1E, 3,
                  "........ ...#.... ..###... ..###... .#####.. .#####.. #######. #######. "
                  "........"},
        GlyphRows{"TriangleDown", 0x1F, 3,
                  "........ #######. #######. .#####.. .#####.. ..###... ..###... ...#.... "
                  "........"},
        // The VGA's diaeresis: one row, two blank rows under it.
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

// A whole glyph, its 16 scan lines as bytes, the leftmost pixel the high bit.
struct WholeGlyph {
  // Used for the test's name as in GlyphRows, under the same limits. It has to be unique only
  // within its own suite, so a character may appear in both lists.
  const char* name;
  // Written as a character literal for plain letters and in hexadecimal elsewhere. Either way it
  // is the index of the glyph in the table.
  uint8_t code;
  // Holds the glyph from row 0 to row 15, so no starting row is needed. An entry with more than 16
  // bytes doesn't compile, but one with fewer does: C++ fills the remaining rows with zeros, and
  // they would then be expected to be blank. Write out all 16 bytes, blank rows included.
  uint8_t rows[VGA_GLYPH_HEIGHT];
};

// A separate overload because GoogleTest picks the printer by the parameter's exact type; the one
// for GlyphRows doesn't serve here.
void PrintTo(const WholeGlyph& g, std::ostream* out) {
  *out << code_name(g.code);
}

// A fixture carries one parameter type, so whole glyphs need their own class beside VgaGlyph.
class VgaWholeGlyph : public ::testing::TestWithParam<WholeGlyph> {};

// Checks all 16 rows, blank ones too, so a glyph drawn one row too high or too low fails even if
// its shape is right. The small u with diaeresis, 0x81, is checked in both suites, so a change to
// it has to be made in the picture and in the bytes.
TEST_P(VgaWholeGlyph, IsTheVgasGlyph) {
  const WholeGlyph& g = GetParam();
  // Both sides are gathered over the entire loop and compared once after it, so a wrong glyph
  // gives one failure with its full shape instead of up to 16 separate ones.
  std::string seen, expected;
  for (int y = 0; y < VGA_GLYPH_HEIGHT; ++y) {
    // Each row begins with a line break, which stacks the rows into a picture and starts the first
    // one on a line of its own in the message.
    seen += "\n" + row_text(VGA_FONT[g.code][y]);
    // The expected byte goes through the same row_text as the table's, so the two texts can differ
    // only where the bytes do. Row 11 of Digit1, 0x7E, becomes ".######." on both sides when the
    // table is right.
    expected += "\n" + row_text(g.rows[y]);
  }
  // With texts of several lines GoogleTest also prints the lines that differ, which points to the
  // wrong scan lines directly.
  EXPECT_EQ(seen, expected) << code_name(g.code);
}

// The glyphs of the game's screens: the digits of the numbers, letters of
// its texts, the Spanish letters and signs, the frames' lines, corners and
// junctions, the shades and the arrows of its help.
INSTANTIATE_TEST_SUITE_P(
    GameGlyphs, VgaWholeGlyph,
    ::testing::Values(WholeGlyph{"Digit0",
                                 0x30,
                                 {0x00, 0x00, 0x3C, 0x66, 0xC3, 0xC3, 0xDB, 0xDB, 0xC3, 0xC3, 0x66,
                                  0x3C, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"Digit1",
                                 0x31,
                                 {0x00, 0x00, 0x18, 0x38, 0x78, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18,
                                  0x7E, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"Digit2",
                                 0x32,
                                 {0x00, 0x00, 0x7C, 0xC6, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0xC6,
                                  0xFE, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"Digit3",
                                 0x33,
                                 {0x00, 0x00, 0x7C, 0xC6, 0x06, 0x06, 0x3C, 0x06, 0x06, 0x06, 0xC6,
                                  0x7C, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"Digit4",
                                 0x34,
                                 {0x00, 0x00, 0x0C, 0x1C, 0x3C, 0x6C, 0xCC, 0xFE, 0x0C, 0x0C, 0x0C,
                                  0x1E, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"Digit5",
                                 0x35,
                                 {0x00, 0x00, 0xFE, 0xC0, 0xC0, 0xC0, 0xFC, 0x06, 0x06, 0x06, 0xC6,
                                  0x7C, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"Digit6",
                                 0x36,
                                 {0x00, 0x00, 0x38, 0x60, 0xC0, 0xC0, 0xFC, 0xC6, 0xC6, 0xC6, 0xC6,
                                  0x7C, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"Digit7",
                                 0x37,
                                 {0x00, 0x00, 0xFE, 0xC6, 0x06, 0x06, 0x0C, 0x18, 0x30, 0x30, 0x30,
                                  0x30, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"Digit8",
                                 0x38,
                                 {0x00, 0x00, 0x7C, 0xC6, 0xC6, 0xC6, 0x7C, 0xC6, 0xC6, 0xC6, 0xC6,
                                  0x7C, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"Digit9",
                                 0x39,
                                 {0x00, 0x00, 0x7C, 0xC6, 0xC6, 0xC6, 0x7E, 0x06, 0x06, 0x06, 0x0C,
                                  0x78, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"CapitalA",
                                 'A',
                                 {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6,
                                  0xC6, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"CapitalM",
                                 'M',
                                 {0x00, 0x00, 0xC3, 0xE7, 0xFF, 0xFF, 0xDB, 0xC3, 0xC3, 0xC3, 0xC3,
                                  0xC3, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"CapitalW",
                                 'W',
                                 {0x00, 0x00, 0xC3, 0xC3, 0xC3, 0xC3, 0xC3, 0xDB, 0xDB, 0xFF, 0x66,
                                  0x66, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"SmallA",
                                 'a',
                                 {0x00, 0x00, 0x00, 0x00, 0x00, 0x78, 0x0C, 0x7C, 0xCC, 0xCC, 0xCC,
                                  0x76, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"SmallM",
                                 'm',
                                 {0x00, 0x00, 0x00, 0x00, 0x00, 0xE6, 0xFF, 0xDB, 0xDB, 0xDB, 0xDB,
                                  0xDB, 0x00, 0x00, 0x00, 0x00}},
                      // The acute accent three rows high from row 1, above a blank row: on
                      // a, o and u from column 1 to 4, on e and i from column 2 to 5; on the
                      // capital E from row 0, over a body of 8 rows.
                      WholeGlyph{"SmallAAcute",
                                 0xA0,
                                 {0x00, 0x18, 0x30, 0x60, 0x00, 0x78, 0x0C, 0x7C, 0xCC, 0xCC, 0xCC,
                                  0x76, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"SmallEAcute",
                                 0x82,
                                 {0x00, 0x0C, 0x18, 0x30, 0x00, 0x7C, 0xC6, 0xFE, 0xC0, 0xC0, 0xC6,
                                  0x7C, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"SmallIAcute",
                                 0xA1,
                                 {0x00, 0x0C, 0x18, 0x30, 0x00, 0x38, 0x18, 0x18, 0x18, 0x18, 0x18,
                                  0x3C, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"SmallOAcute",
                                 0xA2,
                                 {0x00, 0x18, 0x30, 0x60, 0x00, 0x7C, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6,
                                  0x7C, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"SmallUAcute",
                                 0xA3,
                                 {0x00, 0x18, 0x30, 0x60, 0x00, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC,
                                  0x76, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"SmallNTilde",
                                 0xA4,
                                 {0x00, 0x00, 0x76, 0xDC, 0x00, 0xDC, 0x66, 0x66, 0x66, 0x66, 0x66,
                                  0x66, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"CapitalNTilde",
                                 0xA5,
                                 {0x76, 0xDC, 0x00, 0xC6, 0xE6, 0xF6, 0xFE, 0xDE, 0xCE, 0xC6, 0xC6,
                                  0xC6, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"SmallUDiaeresis",
                                 0x81,
                                 {0x00, 0x00, 0xCC, 0x00, 0x00, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC,
                                  0x76, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"CapitalEAcute",
                                 0x90,
                                 {0x18, 0x30, 0x60, 0x00, 0xFE, 0x66, 0x60, 0x7C, 0x60, 0x60, 0x66,
                                  0xFE, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"InvertedQuestion",
                                 0xA8,
                                 {0x00, 0x00, 0x30, 0x30, 0x00, 0x30, 0x30, 0x60, 0xC0, 0xC6, 0xC6,
                                  0x7C, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"InvertedExclamation",
                                 0xAD,
                                 {0x00, 0x00, 0x18, 0x18, 0x00, 0x18, 0x18, 0x18, 0x3C, 0x3C, 0x3C,
                                  0x18, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"FeminineOrdinal",
                                 0xA6,
                                 {0x00, 0x3C, 0x6C, 0x6C, 0x3E, 0x00, 0x7E, 0x00, 0x00, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"MasculineOrdinal",
                                 0xA7,
                                 {0x00, 0x38, 0x6C, 0x6C, 0x38, 0x00, 0x7C, 0x00, 0x00, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"LeftGuillemets",
                                 0xAE,
                                 {0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x6C, 0xD8, 0x6C, 0x36, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"PlusMinus",
                                 0xF1,
                                 {0x00, 0x00, 0x00, 0x00, 0x18, 0x18, 0x7E, 0x18, 0x18, 0x00, 0x00,
                                  0xFF, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"SingleDownRight",
                                 0xDA,
                                 {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F, 0x18, 0x18, 0x18,
                                  0x18, 0x18, 0x18, 0x18, 0x18}},
                      WholeGlyph{"SingleDownLeft",
                                 0xBF,
                                 {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x18, 0x18, 0x18,
                                  0x18, 0x18, 0x18, 0x18, 0x18}},
                      WholeGlyph{"SingleUpRight",
                                 0xC0,
                                 {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x1F, 0x00, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"SingleUpLeft",
                                 0xD9,
                                 {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0xF8, 0x00, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00}},
                      // The single frame's lines on row 7; the double horizontals on rows 5
                      // and 7, so that a double and a single line meet on row 7.
                      WholeGlyph{"DoubleHorizontal",
                                 0xCD,
                                 {0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"DoubleDownRight",
                                 0xC9,
                                 {0x00, 0x00, 0x00, 0x00, 0x00, 0x3F, 0x30, 0x37, 0x36, 0x36, 0x36,
                                  0x36, 0x36, 0x36, 0x36, 0x36}},
                      WholeGlyph{"DoubleDownLeft",
                                 0xBB,
                                 {0x00, 0x00, 0x00, 0x00, 0x00, 0xFE, 0x06, 0xF6, 0x36, 0x36, 0x36,
                                  0x36, 0x36, 0x36, 0x36, 0x36}},
                      WholeGlyph{"DoubleUpRight",
                                 0xC8,
                                 {0x36, 0x36, 0x36, 0x36, 0x36, 0x37, 0x30, 0x3F, 0x00, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"DoubleUpLeft",
                                 0xBC,
                                 {0x36, 0x36, 0x36, 0x36, 0x36, 0xF6, 0x06, 0xFE, 0x00, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"DoubleVerticalRight",
                                 0xCC,
                                 {0x36, 0x36, 0x36, 0x36, 0x36, 0x37, 0x30, 0x37, 0x36, 0x36, 0x36,
                                  0x36, 0x36, 0x36, 0x36, 0x36}},
                      WholeGlyph{"DoubleVerticalLeft",
                                 0xB9,
                                 {0x36, 0x36, 0x36, 0x36, 0x36, 0xF6, 0x06, 0xF6, 0x36, 0x36, 0x36,
                                  0x36, 0x36, 0x36, 0x36, 0x36}},
                      WholeGlyph{"DoubleDownHorizontal",
                                 0xCB,
                                 {0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xF7, 0x36, 0x36, 0x36,
                                  0x36, 0x36, 0x36, 0x36, 0x36}},
                      WholeGlyph{"DoubleUpHorizontal",
                                 0xCA,
                                 {0x36, 0x36, 0x36, 0x36, 0x36, 0xF7, 0x00, 0xFF, 0x00, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"DoubleCross",
                                 0xCE,
                                 {0x36, 0x36, 0x36, 0x36, 0x36, 0xF7, 0x00, 0xF7, 0x36, 0x36, 0x36,
                                  0x36, 0x36, 0x36, 0x36, 0x36}},
                      WholeGlyph{"SingleDownDoubleHorizontal",
                                 0xD1,
                                 {0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x18, 0x18, 0x18,
                                  0x18, 0x18, 0x18, 0x18, 0x18}},
                      WholeGlyph{"SingleUpDoubleHorizontal",
                                 0xCF,
                                 {0x18, 0x18, 0x18, 0x18, 0x18, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"SingleVerticalDoubleRight",
                                 0xC6,
                                 {0x18, 0x18, 0x18, 0x18, 0x18, 0x1F, 0x18, 0x1F, 0x18, 0x18, 0x18,
                                  0x18, 0x18, 0x18, 0x18, 0x18}},
                      WholeGlyph{"SingleVerticalDoubleLeft",
                                 0xB5,
                                 {0x18, 0x18, 0x18, 0x18, 0x18, 0xF8, 0x18, 0xF8, 0x18, 0x18, 0x18,
                                  0x18, 0x18, 0x18, 0x18, 0x18}},
                      WholeGlyph{"DoubleVerticalSingleRight",
                                 0xC7,
                                 {0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x37, 0x36, 0x36, 0x36,
                                  0x36, 0x36, 0x36, 0x36, 0x36}},
                      WholeGlyph{"LightShade",
                                 0xB0,
                                 {0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11,
                                  0x44, 0x11, 0x44, 0x11, 0x44}},
                      WholeGlyph{"MediumShade",
                                 0xB1,
                                 {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55,
                                  0xAA, 0x55, 0xAA, 0x55, 0xAA}},
                      WholeGlyph{"DarkShade",
                                 0xB2,
                                 {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD,
                                  0x77, 0xDD, 0x77, 0xDD, 0x77}},
                      WholeGlyph{"RightHalf",
                                 0xDE,
                                 {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F,
                                  0x0F, 0x0F, 0x0F, 0x0F, 0x0F}},
                      WholeGlyph{"ArrowUp",
                                 0x18,
                                 {0x00, 0x00, 0x18, 0x3C, 0x7E, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18,
                                  0x18, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"ArrowDown",
                                 0x19,
                                 {0x00, 0x00, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x7E, 0x3C,
                                  0x18, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"ArrowRight",
                                 0x1A,
                                 {0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x0C, 0xFE, 0x0C, 0x18, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00}},
                      WholeGlyph{"ArrowLeft",
                                 0x1B,
                                 {0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x60, 0xFE, 0x60, 0x30, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
