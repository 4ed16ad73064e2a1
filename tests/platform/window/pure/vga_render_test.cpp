/*
 * Draws whole text screens with vga_render and reads single pixels back, to check glyphs, colours
 * and the cursor. Rendered holds a screen model and the pixel buffer; a test changes the model,
 * calls render, then looks up pixels by cell and by position inside the cell. Rendering must come
 * after the last change to the model, since the lookup reads only the buffer. The palette is
 * checked apart, without any drawing.
 */
#include "platform/window/pure/vga_render.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/window/pure/vga_font.h"
#include "support/common/contract.h"

namespace {

struct Rendered {
  ScreenModel model;
  std::unique_ptr<uint32_t[]> pixels = std::make_unique<uint32_t[]>(VGA_PIXELS);
  // Starts from a reset screen with the cursor hidden, so that no cursor line covers a glyph
  // unless a test sets the cursor itself.
  Rendered() {
    screen_model_reset(model);
    model.cursor_start = CURSOR_HIDDEN_BIT;
  }
  void render(bool cursor_on = true) { vga_render(model, cursor_on, pixels.get()); }
  // Rows and columns count cells; x and y count pixels from the cell's top left. x must stay below
  // VGA_CELL_WIDTH, or the pixel read belongs to the next cell.
  uint32_t at(int row, int col, int x, int y) const {
    return pixels[(row * VGA_CELL_HEIGHT + y) * VGA_WIDTH + col * VGA_CELL_WIDTH + x];
  }
};

struct CellCase {
  const char* name;
  uint8_t ch;
  uint8_t attr;
  uint32_t fg, bg;
  // True for 0xC9, 0xCD and 0xDF, whose strokes then reach the next cell; 0xBA lies before that
  // range and leaves the column blank.
  bool ninth_repeats_eighth;
};

class VgaCell : public ::testing::TestWithParam<CellCase> {};

// Every pixel of the cell is the glyph's own bit in the cell's colours, and
// the ninth column is blank or a copy of the eighth.
TEST_P(VgaCell, IsTheFontsBitmapInTheCellsColours) {
  const CellCase& c = GetParam();
  Rendered r;
  r.model.cells[7][33] = {c.ch, c.attr};
  r.render();
  for (int y = 0; y < VGA_CELL_HEIGHT; ++y) {
    // Bit 7 is the leftmost pixel, so x 0 looks at bit 7 and x 7 at bit 0.
    uint8_t bits = VGA_FONT[c.ch][y];
    for (int x = 0; x < VGA_GLYPH_WIDTH; ++x)
      ASSERT_EQ(r.at(7, 33, x, y), (bits >> (7 - x)) & 1 ? c.fg : c.bg) << "x " << x << " y " << y;
    uint32_t ninth = c.ninth_repeats_eighth && (bits & 1) ? c.fg : c.bg;
    ASSERT_EQ(r.at(7, 33, 8, y), ninth) << "ninth column, y " << y;
  }
}

// The low four bits of attr pick the foreground and bits 4 to 6 the background: 0x1E is colour 14
// on colour 1, 0xFFFF55 on 0x0000AA. Bit 7 adds nothing to the background, so 0xF1 is colour 1 on
// colour 7, not on 15.
INSTANTIATE_TEST_SUITE_P(
    Cells, VgaCell,
    ::testing::Values(
        CellCase{"LetterLightGreyOnBlack", 'A', 0x07, 0xAAAAAA, 0x000000, false},
        CellCase{"FrameCornerJoinsInNinthColumn", 0xC9, 0x02, 0x00AA00, 0x000000, true},
        CellCase{"HorizontalLineJoins", 0xCD, 0x1E, 0xFFFF55, 0x0000AA, true},
        CellCase{"LastLineGraphicJoins", 0xDF, 0x0F, 0xFFFFFF, 0x000000, true},
        CellCase{"VerticalLineBeforeRangeStaysBlank", 0xBA, 0x0A, 0x55FF55, 0x000000, false},
        CellCase{"BlankShowsBackground", ' ', 0x47, 0xAAAAAA, 0xAA0000, false},
        CellCase{"DarkRedOnBlack", 'M', 0x04, 0xAA0000, 0x000000, false},
        CellCase{"BrightRedOnBrown", 'M', 0x6C, 0xFF5555, 0xAA5500, false},
        CellCase{"BlinkBitLeavesColours", 'x', 0xF1, 0x0000AA, 0xAAAAAA, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VgaPalette, IsTheVgasSixteenColours) {
  const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(VGA_PALETTE[i], expected[i]) << i;
}

struct CursorCase {
  const char* name;
  uint8_t start, end;
  bool phase_on;
  int first, last;  // -1: no line drawn
};

class VgaCursor : public ::testing::TestWithParam<CursorCase> {};

// The cursor fills whole scan lines of its cell in the cell's foreground;
// the other lines keep the glyph.
TEST_P(VgaCursor, CoversExactlyItsScanLines) {
  const CursorCase& c = GetParam();
  Rendered r;
  r.model.cells[3][10] = {' ', 0x1E};  // yellow on blue
  r.model.cursor_row = 3;
  r.model.cursor_col = 10;
  r.model.cursor_start = c.start;
  r.model.cursor_end = c.end;
  r.render(c.phase_on);
  for (int y = 0; y < VGA_CELL_HEIGHT; ++y) {
    // With first and last at -1 no y is small enough, so every line is expected to keep the
    // background.
    bool covered = y >= c.first && y <= c.last;
    for (int x = 0; x < VGA_CELL_WIDTH; ++x)
      ASSERT_EQ(r.at(3, 10, x, y), covered ? 0xFFFF55u : 0x0000AAu) << "x " << x << " y " << y;
  }
  EXPECT_EQ(r.at(3, 11, 0, c.first < 0 ? 0 : c.first), 0x000000u) << "the next cell is untouched";
}

INSTANTIATE_TEST_SUITE_P(Shapes, VgaCursor,
                         ::testing::Values(CursorCase{"VisibleLinesOneToTen", 1, 10, true, 1, 10},
                                           CursorCase{"OffPhaseDrawsNothing", 1, 10, false, -1, -1},
                                           CursorCase{"HiddenBitHides", 0x21, 10, true, -1, -1},
                                           CursorCase{"StartAfterEndHides", 9, 3, true, -1, -1},
                                           CursorCase{"NormalShapeIsTheUnderline",
                                                      CURSOR_NORMAL_START, CURSOR_NORMAL_END, true,
                                                      contract::VGA_NORMAL_CURSOR_FIRST_LINE,
                                                      contract::VGA_NORMAL_CURSOR_LAST_LINE},
                                           CursorCase{"EndBeyondCellIsCut", 12, 31, true, 12, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
