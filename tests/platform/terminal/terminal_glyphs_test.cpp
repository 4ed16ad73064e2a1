#include "platform/terminal/terminal_glyphs.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <cwctype>

#include "platform/cp437.h"
#include "platform/screen_model.h"

namespace {

// Whatever byte the screen holds, a UTF-8 terminal gets one printable
// character one column wide: never a control character, never a wide glyph
// that would shift the rest of the row.
TEST(TerminalGlyphs, EveryByteIsOnePrintableColumnInUtf8) {
  const char* saved = std::setlocale(LC_ALL, nullptr);
  // Copied before the next setlocale call, which may overwrite the string the pointer refers to.
  std::string previous = saved ? saved : "C";
  if (!std::setlocale(LC_ALL, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  for (int b = 0; b < 256; ++b) {
    wchar_t wc = static_cast<wchar_t>(CP437_TO_UNICODE[b]);
    // iswprint and wcwidth answer for the current locale, hence the switch to UTF-8 above.
    EXPECT_TRUE(std::iswprint(wc)) << b;
    EXPECT_EQ(wcwidth(wc), 1) << b;
  }
  std::setlocale(LC_ALL, previous.c_str());
}

TEST(TerminalGlyphs, AsciiFallbackIsPrintableAndKeepsTheLetters) {
  for (int b = 0; b < 256; ++b) {
    char c = cp437_ascii_fallback(static_cast<unsigned char>(b));
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << b;
  }
  // Accented letters lose their accent, 0x00 and 0xFF become blanks, and a symbol with no near
  // letter becomes a question mark.
  const struct {
    unsigned char cp437;
    char plain;
  } letters[] = {{0xA4, 'n'}, {0xA5, 'N'}, {0xA0, 'a'}, {0x82, 'e'}, {0xA1, 'i'}, {0xA2, 'o'},
                 {0xA3, 'u'}, {0x81, 'u'}, {0x90, 'E'}, {0x80, 'C'}, {0x9A, 'U'}, {0xE1, 's'},
                 {'A', 'A'},  {'~', '~'},  {0x00, ' '}, {0xFF, ' '}, {0x9C, '?'}, {0x01, '?'}};
  for (const auto& l : letters) EXPECT_EQ(cp437_ascii_fallback(l.cp437), l.plain) << int(l.cp437);
}

TEST(TerminalGlyphs, EveryBoxCharacterHasALineDrawingGlyph) {
  // 0xB3-0xDA are the single and double lines, corners and tees.
  for (int b = 0xB3; b <= 0xDA; ++b)
    EXPECT_NE(cp437_line_glyph(static_cast<unsigned char>(b)), LineGlyph::none) << b;
  // Single and double lines share a glyph: 0xDA and 0xC9 are both ul. The letter q, which names
  // the horizontal line in the terminal's line-drawing set, must stay an ordinary letter.
  const struct {
    unsigned char cp437;
    LineGlyph glyph;
  } shapes[] = {{0xDA, LineGlyph::ul},    {0xC9, LineGlyph::ul},    {0xBF, LineGlyph::ur},
                {0xC0, LineGlyph::ll},    {0xBC, LineGlyph::lr},    {0xC4, LineGlyph::hline},
                {0xCD, LineGlyph::hline}, {0xB3, LineGlyph::vline}, {0xC5, LineGlyph::plus},
                {0xDB, LineGlyph::block}, {0xB1, LineGlyph::board}, {'q', LineGlyph::none},
                {0xA4, LineGlyph::none}};
  for (const auto& s : shapes) EXPECT_EQ(cp437_line_glyph(s.cp437), s.glyph) << int(s.cp437);
}

TEST(TerminalGlyphs, ColoursForSixteenEightAndNoColours) {
  // DOS and the terminal swap the red and blue bits: DOS 4 is terminal 1, and light red 12 is 9.
  // With 8 colours 12 becomes 1 and bold. Without colours, a background other than black becomes
  // reverse.
  const struct {
    const char* name;
    int colours;
    int background, foreground;  // DOS
    CellColours expected;        // foreground, background, bold, dim, reverse, blank
  } cases[] = {
      {"16: red", 16, 0, 4, {1, 0, false, false, false, false}},
      {"16: blue on red", 16, 4, 1, {4, 1, false, false, false, false}},
      {"16: light red", 16, 0, 12, {9, 0, false, false, false, false}},
      {"16: yellow on cyan", 16, 3, 14, {11, 6, false, false, false, false}},
      {"16: black on black", 16, 0, 0, {0, 0, false, false, false, false}},
      {"8: light red is bold red", 8, 0, 12, {1, 0, true, false, false, false}},
      {"8: white on red", 8, 4, 15, {7, 1, true, false, false, false}},
      {"8: black on green", 8, 2, 0, {0, 2, false, false, false, false}},
      {"8: black on black", 8, 0, 0, {7, 0, false, false, false, true}},
      {"8: dark grey on black", 8, 0, 8, {7, 0, false, true, false, false}},
      {"8: dark grey on grey", 8, 7, 8, {0, 7, true, false, false, false}},
      {"none: grey on black", 0, 0, 7, {7, 0, false, false, false, false}},
      {"none: black on green", 0, 2, 0, {7, 0, false, false, true, false}},
      {"none: bright", 0, 0, 10, {7, 0, true, false, false, false}},
  };
  for (const auto& c : cases) {
    // make_attr takes the background first, while the expected values list the foreground first.
    CellColours got = cell_colours(make_attr(c.background, c.foreground), c.colours);
    const CellColours& e = c.expected;
    EXPECT_EQ(got.foreground, e.foreground) << c.name;
    EXPECT_EQ(got.background, e.background) << c.name;
    EXPECT_EQ(got.bold, e.bold) << c.name;
    EXPECT_EQ(got.dim, e.dim) << c.name;
    EXPECT_EQ(got.reverse, e.reverse) << c.name;
    EXPECT_EQ(got.blank, e.blank) << c.name;
  }
}

}  // namespace
