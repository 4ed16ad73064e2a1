/*
 * Checks two forms of one sample screen: UTF-8 text for reading, and a block of bytes that can be
 * turned back into the same model. The text is decoded from the PC's character codes and leaves
 * out colours, while the bytes keep character, attribute, cursor and blink phase.
 */
#include "platform/web/pure/screen_readout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Marks both ends of the grid and leaves the other cells as the reset makes them, which the text
// test expects to read as spaces.
ScreenModel sample() {
  ScreenModel m;
  screen_model_reset(m);
  m.cells[0][0] = {'M', 0x4F};
  m.cells[0][1] = {0xA4, 0x07};  // ñ
  m.cells[1][0] = {0xC9, 0x02};  // ╔
  m.cells[1][1] = {0x01, 0x07};  // the smiling face the PC shows for code 1
  m.cells[24][79] = {0xDB, 0x1E};
  m.cursor_row = 12;
  m.cursor_col = 37;
  m.cursor_start = 6;
  m.cursor_end = 7;
  return m;
}

TEST(ScreenReadout, TextIsEachRowInUtf8) {
  std::string text = screen_readout_text(sample());
  std::string blanks78(78, ' ');
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "M\xC3\xB1" + blanks78 + "\n");
  std::size_t second = text.find('\n') + 1;
  EXPECT_EQ(text.substr(second, text.find('\n', second) + 1 - second),
            "\xE2\x95\x94\xE2\x98\xBA" + blanks78 + "\n");
  EXPECT_EQ(text.substr(text.size() - 4), "\xE2\x96\x88\n");  // █, then the end
}

TEST(ScreenReadout, CellsAreEachCharacterAndAttributeThenTheCursor) {
  uint8_t bytes[SCREEN_READOUT_BYTES];
  screen_readout_cells(sample(), true, bytes);
  EXPECT_EQ(SCREEN_READOUT_BYTES, 4005u);
  EXPECT_EQ(bytes[0], 'M');
  EXPECT_EQ(bytes[1], 0x4F);
  EXPECT_EQ(bytes[2], 0xA4);
  // Cells run row by row, two bytes each, so row 1 starts at 80 * 2 = 160 and the last cell at (24
  // * 80 + 79) * 2 = 3998.
  EXPECT_EQ(bytes[160], 0xC9);  // row 1, column 0
  EXPECT_EQ(bytes[3998], 0xDB);
  EXPECT_EQ(bytes[3999], 0x1E);
  // Row, column, start, end, then the phase passed in as true.
  const uint8_t cursor[] = {12, 37, 6, 7, 1};
  EXPECT_EQ(std::memcmp(bytes + 4000, cursor, sizeof cursor), 0);
}

TEST(ScreenReadout, CellsGiveTheScreenBack) {
  for (bool phase : {true, false}) {
    // Row -1 has to survive the trip through an unsigned byte.
    for (int row : {12, -1}) {
      ScreenModel m = sample();
      m.cursor_row = row;
      uint8_t bytes[SCREEN_READOUT_BYTES];
      screen_readout_cells(m, phase, bytes);
      ScreenModel back;
      // Starts as the opposite, so a phase left unwritten fails.
      bool back_phase = !phase;
      screen_readout_model(bytes, &back, &back_phase);
      EXPECT_EQ(std::memcmp(back.cells, m.cells, sizeof m.cells), 0);
      EXPECT_EQ(back.cursor_row, row);
      EXPECT_EQ(back.cursor_col, 37);
      EXPECT_EQ(back.cursor_start, 6);
      EXPECT_EQ(back.cursor_end, 7);
      EXPECT_EQ(back_phase, phase);
    }
  }
}

}  // namespace
