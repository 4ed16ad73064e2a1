// The screen's meaning on screens drawn here, for the looks the game's own
// screens never take: two lists at once, a list that scrolls, a blank
// screen.
#include "platform/web/pure/screen_meaning.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint8_t GREY = make_attr(BLACK, LIGHT_GREY);
constexpr uint8_t HOTKEY = make_attr(BLACK, LIGHT_GREEN);
constexpr uint8_t SELECTED = make_attr(LIGHT_GREY, BLACK);
constexpr uint8_t SELECTED_HOTKEY = make_attr(LIGHT_GREY, LIGHT_GREEN);
constexpr uint8_t HELP = make_attr(GREEN, BLACK);
constexpr uint8_t MARKER = make_attr(BLACK, RED);
constexpr uint8_t UP_ARROW = 24, DOWN_ARROW = 25;

void put(ScreenModel& m, int row, int col, const char* ascii, uint8_t attr) {
  for (std::size_t i = 0; i < std::strlen(ascii); ++i)
    m.cells[row][col + static_cast<int>(i)] = {static_cast<uint8_t>(ascii[i]), attr};
}

// A menu item as the toolkit draws it: a blank each side, the first letter
// its hotkey.
void put_item(ScreenModel& m, int row, int col, const std::string& text, bool selected) {
  put(m, row, col, (" " + text + " ").c_str(), selected ? SELECTED : GREY);
  m.cells[row][col + 1].attr = selected ? SELECTED_HOTKEY : HOTKEY;
}

// A single frame, as the game draws around a window.
void put_frame(ScreenModel& m, int top, int left, int bottom, int right) {
  for (int c = left; c <= right; ++c) m.cells[top][c].ch = m.cells[bottom][c].ch = 0xC4;
  for (int r = top; r <= bottom; ++r) m.cells[r][left].ch = m.cells[r][right].ch = 0xB3;
  m.cells[top][left].ch = 0xDA;
  m.cells[top][right].ch = 0xBF;
  m.cells[bottom][left].ch = 0xC0;
  m.cells[bottom][right].ch = 0xD9;
}

// A screen with a list's prompt and key help on the message lines.
ScreenModel list_screen() {
  ScreenModel m;
  screen_model_reset(m);
  for (int row : {22, 23})
    for (auto& cell : m.cells[row]) cell = {' ', HELP};
  put(m, 22, 0, "Elige una de las opciones", HELP);
  put(m, 23, 0, "ENTER: acepta. ESC: anula. ARRIBA, ABAJO: mueve", HELP);
  m.cursor_start |= CURSOR_HIDDEN_BIT;
  return m;
}

TEST(ScreenMeaning, OfTwoListsTheOneChoosingHoldsTheCursor) {
  ScreenModel m = list_screen();
  put_frame(m, 4, 9, 7, 30);
  put_frame(m, 11, 9, 14, 30);
  put_item(m, 5, 10, "Rojo", true);
  put_item(m, 6, 10, "Verde", false);
  put_item(m, 12, 10, "Claro", false);
  put_item(m, 13, 10, "Oscuro", true);
  struct Case {
    int cursor_row;
    std::vector<std::string> items;
    const char* said;
  };
  const Case cases[] = {
      {5, {"Rojo", "Verde"}, "Elige una de las opciones. Rojo, 1 de 2"},
      {13, {"Claro", "Oscuro"}, "Elige una de las opciones. Oscuro, 2 de 2"},
      {20, {"Claro", "Oscuro"}, "Elige una de las opciones. Oscuro, 2 de 2"},  // the last one
  };
  for (const Case& c : cases) {
    m.cursor_row = c.cursor_row;
    ScreenMeaning meaning = screen_meaning(m);
    EXPECT_EQ(meaning.kind, ScreenKind::list) << c.cursor_row;
    EXPECT_EQ(meaning.items, c.items) << c.cursor_row;
    EXPECT_EQ(screen_meaning_announcement(nullptr, meaning), c.said) << c.cursor_row;
  }
}

TEST(ScreenMeaning, AListThatScrollsSaysItsItemWithoutACount) {
  ScreenModel m = list_screen();
  put(m, 8, 20, std::string(12, static_cast<char>(UP_ARROW)).c_str(), MARKER);
  put_item(m, 9, 20, "Enero", false);
  put_item(m, 10, 20, "Febrero", true);
  put_item(m, 11, 20, "Marzo", false);
  put(m, 12, 20, std::string(12, static_cast<char>(DOWN_ARROW)).c_str(), MARKER);
  m.cursor_row = 10;
  ScreenMeaning before = screen_meaning(m);
  EXPECT_EQ(before.items, (std::vector<std::string>{"Enero", "Febrero", "Marzo"}));
  EXPECT_FALSE(before.all_items_shown);
  EXPECT_EQ(screen_meaning_announcement(nullptr, before), "Elige una de las opciones. Febrero");
  put_item(m, 10, 20, "Febrero", false);
  put_item(m, 11, 20, "Marzo", true);
  EXPECT_EQ(screen_meaning_announcement(&before, screen_meaning(m)), "Marzo");
}

TEST(ScreenMeaning, ABlankScreenIsNothingToSay) {
  ScreenModel list = list_screen();
  put_item(list, 5, 10, "Rojo", true);
  ScreenModel blank;
  screen_model_reset(blank);
  ScreenMeaning before = screen_meaning(list), now = screen_meaning(blank);
  EXPECT_EQ(now.kind, ScreenKind::blank);
  EXPECT_EQ(now.title, "Memorilux");
  EXPECT_EQ(screen_meaning_announcement(&before, now), "");
  EXPECT_EQ(screen_meaning_announcement(nullptr, now), "");
}

}  // namespace
