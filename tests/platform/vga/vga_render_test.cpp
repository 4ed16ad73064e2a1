#include "platform/vga/vga_render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/vga/vga_font.h"
#include "support/common/contract.h"

namespace {

struct Rendered {
  ScreenModel model;
  std::unique_ptr<uint32_t[]> pixels = std::make_unique<uint32_t[]>(VGA_PIXELS);
  Rendered() {
    screen_model_reset(model);
    model.cursor_start = CURSOR_HIDDEN_BIT;
  }
  void render(bool cursor_on = true) { vga_render(model, cursor_on, pixels.get()); }
  uint32_t at(int row, int col, int x, int y) const {
    return pixels[(row * VGA_CELL_HEIGHT + y) * VGA_WIDTH + col * VGA_CELL_WIDTH + x];
  }
};

struct CellCase {
  const char* name;
  uint8_t ch;
  uint8_t attr;
  uint32_t fg, bg;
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
    uint8_t bits = VGA_FONT[c.ch][y];
    for (int x = 0; x < VGA_GLYPH_WIDTH; ++x)
      ASSERT_EQ(r.at(7, 33, x, y), (bits >> (7 - x)) & 1 ? c.fg : c.bg) << "x " << x << " y " << y;
    uint32_t ninth = c.ninth_repeats_eighth && (bits & 1) ? c.fg : c.bg;
    ASSERT_EQ(r.at(7, 33, 8, y), ninth) << "ninth column, y " << y;
  }
}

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

// The VGA's text colours by its own rule: red, green and blue each at 0xAA
// where the colour has it (bit 2 red, 1 green, 0 blue), 0x55 added to all
// three for high intensity (bit 3), and brown (6) with its green at 0x55.
uint32_t vga_colour_by_rule(int colour) {
  auto level = [&](int bit) -> uint32_t {
    return (colour >> bit & 1 ? 0xAA : 0x00) + (colour & 8 ? 0x55 : 0x00);
  };
  uint32_t green = colour == 6 ? 0x55 : level(1);
  return level(2) << 16 | green << 8 | level(0);
}

// Each colour as the renderer draws it: a foreground on a full block, a
// background behind a blank.
TEST(VgaPalette, IsTheVgasSixteenColours) {
  constexpr uint8_t FULL_BLOCK = 0xDB;
  for (int colour = 0; colour < 16; ++colour) {
    Rendered r;
    r.model.cells[0][0] = {FULL_BLOCK, static_cast<uint8_t>(colour)};
    r.model.cells[0][1] = {' ', static_cast<uint8_t>((colour & 7) << 4 | 0x0F)};
    r.render();
    EXPECT_EQ(r.at(0, 0, 3, 8), vga_colour_by_rule(colour)) << "foreground " << colour;
    if (colour < 8) {
      EXPECT_EQ(r.at(0, 1, 3, 8), vga_colour_by_rule(colour)) << "background " << colour;
    }
  }
  // The rule's own anchors, as the VGA shows them.
  EXPECT_EQ(vga_colour_by_rule(6), 0xAA5500u);   // brown
  EXPECT_EQ(vga_colour_by_rule(7), 0xAAAAAAu);   // light grey
  EXPECT_EQ(vga_colour_by_rule(8), 0x555555u);   // dark grey
  EXPECT_EQ(vga_colour_by_rule(12), 0xFF5555u);  // light red
  EXPECT_EQ(vga_colour_by_rule(14), 0xFFFF55u);  // yellow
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

// ---- drawing only what changed -------------------------------------------

// A screen to change: text in colours, a frame's line, the cursor in the
// answer field's colours.
ScreenModel sample_screen() {
  ScreenModel m;
  screen_model_reset(m);
  const char* title = "Memorilux 2.1";
  for (int i = 0; title[i]; ++i) m.cells[0][30 + i] = {static_cast<uint8_t>(title[i]), 0x4F};
  for (int col = 10; col < 70; ++col) m.cells[5][col] = {0xCD, 0x02};
  for (int col = 28; col < 40; ++col) m.cells[12][col] = {' ', 0x47};
  m.cursor_row = 12;
  m.cursor_col = 29;
  return m;
}

struct Change {
  const char* name;
  void (*change)(ScreenModel& m, bool& cursor_on);
  std::vector<VgaRect> rects;  // the parts redrawn, in pixels
};

void PrintTo(const Change& c, std::ostream* os) {
  *os << c.name;
}

constexpr uint32_t UNTOUCHED = 0x123456;  // no colour of the palette

class VgaChanges : public ::testing::TestWithParam<Change> {};

// Drawing the changes onto the picture of the screen before gives the very
// picture of the screen after, drawing nothing outside the parts answered.
TEST_P(VgaChanges, GiveTheWholePictureDrawingOnlyThoseCells) {
  const Change& c = GetParam();
  ScreenModel before = sample_screen();
  bool before_on = true;
  auto pixels = std::make_unique<uint32_t[]>(VGA_PIXELS);
  VgaShown shown{};
  VgaRect rects[VGA_MAX_RECTS];
  ASSERT_EQ(vga_render_changes(shown, before, before_on, pixels.get(), rects), 1);
  EXPECT_EQ(rects[0].width * rects[0].height, VGA_PIXELS) << "the first drawing is whole";

  ScreenModel after = before;
  bool after_on = before_on;
  c.change(after, after_on);
  auto expected = std::make_unique<uint32_t[]>(VGA_PIXELS);
  vga_render(after, after_on, expected.get());
  // Everything outside the parts named is marked: drawing there would show.
  auto inside = [&](int x, int y) {
    for (const VgaRect& r : c.rects)
      if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
    return false;
  };
  for (int y = 0; y < VGA_HEIGHT; ++y)
    for (int x = 0; x < VGA_WIDTH; ++x)
      if (!inside(x, y)) pixels[y * VGA_WIDTH + x] = UNTOUCHED;

  int count = vga_render_changes(shown, after, after_on, pixels.get(), rects);
  ASSERT_EQ(count, static_cast<int>(c.rects.size()));
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(rects[i].x, c.rects[i].x) << i;
    EXPECT_EQ(rects[i].y, c.rects[i].y) << i;
    EXPECT_EQ(rects[i].width, c.rects[i].width) << i;
    EXPECT_EQ(rects[i].height, c.rects[i].height) << i;
  }
  for (int y = 0; y < VGA_HEIGHT; ++y)
    for (int x = 0; x < VGA_WIDTH; ++x)
      ASSERT_EQ(pixels[y * VGA_WIDTH + x], inside(x, y) ? expected[y * VGA_WIDTH + x] : UNTOUCHED)
          << "x " << x << " y " << y;
  EXPECT_EQ(std::memcmp(&shown.model, &after, sizeof after), 0) << "the screen after is shown";
  EXPECT_EQ(shown.cursor_on, after_on);
}

// Cells are 9 by 16 pixels: row 12 starts at y 192, column 29 at x 261.
INSTANTIATE_TEST_SUITE_P(
    Changes, VgaChanges,
    ::testing::Values(
        Change{"NothingChanged", [](ScreenModel&, bool&) {}, {}},
        Change{"TheBlinkDrawsTheCursorsCellAlone",
               [](ScreenModel&, bool& on) { on = false; },
               {{261, 192, 9, 16}}},
        Change{"ACharacterTyped",
               [](ScreenModel& m, bool&) {
                 m.cells[12][29] = {'7', 0x47};
               },
               {{261, 192, 9, 16}}},
        Change{"AColourAloneIsAChange",
               [](ScreenModel& m, bool&) { m.cells[0][31].attr = 0x1E; },
               {{279, 0, 9, 16}}},
        Change{"TheCursorMovedAlongItsRow",
               [](ScreenModel& m, bool&) {
                 m.cells[12][29] = {'7', 0x47};
                 m.cursor_col = 30;
               },
               {{261, 192, 18, 16}}},
        Change{"TheCursorMovedToAnotherRow",
               [](ScreenModel& m, bool&) { m.cursor_row = 5; },
               {{261, 80, 9, 16}, {261, 192, 9, 16}}},
        Change{"TheCursorHidden",
               [](ScreenModel& m, bool&) { m.cursor_start |= CURSOR_HIDDEN_BIT; },
               {{261, 192, 9, 16}}},
        Change{"TheCursorsShape",
               [](ScreenModel& m, bool&) { m.cursor_start = 0; },
               {{261, 192, 9, 16}}},
        Change{"AFrameLineAndTheTitle",
               [](ScreenModel& m, bool&) {
                 m.cells[0][79] = {'X', 0x07};
                 for (int col = 10; col < 70; ++col) m.cells[5][col] = {0xC4, 0x02};
               },
               {{711, 0, 9, 16}, {90, 80, 540, 16}}},
        Change{"TheWholeScreenCleared",
               [](ScreenModel& m, bool&) {
                 for (auto& row : m.cells)
                   for (ScreenCell& cell : row) cell = {' ', 0x17};
               },
               [] {
                 std::vector<VgaRect> rows;
                 for (int row = 0; row < SCREEN_ROWS; ++row)
                   rows.push_back({0, row * VGA_CELL_HEIGHT, VGA_WIDTH, VGA_CELL_HEIGHT});
                 return rows;
               }()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
