// The screen's meaning on screens drawn here, for the looks the game's own
// screens never take: two lists at once, a list that scrolls, a blank
// screen; by the look alone and with the menu that waits told.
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

const char* const MONTHS[] = {"Enero",      "Febrero", "Marzo",     "Abril",
                              "Mayo",       "Junio",   "Julio",     "Agosto",
                              "Septiembre", "Octubre", "Noviembre", "Diciembre"};
constexpr int LIST_TOP = 8, LIST_LEFT = 20, LIST_ROWS = 5, LIST_WIDTH = 12;

// The twelve months over five rows as the scrolling list draws them: the
// window of rows from `first`, an arrow row at each end with months beyond
// it, `selected` on light grey (none: 0, between a move's two drawings).
ScreenModel months_screen(int first, int selected) {
  ScreenModel m = list_screen();
  put(m, 23, 0, "ENTER: acepta. ESC: anula. ARRIBA, ABAJO, REPAG, AVPAG: mueve", HELP);
  for (int row = 0; row < LIST_ROWS; ++row) {
    int month = first + row;
    int r = LIST_TOP + row;
    if (row == 0 && first != 1)
      put(m, r, LIST_LEFT, std::string(LIST_WIDTH, static_cast<char>(UP_ARROW)).c_str(), MARKER);
    else if (row == LIST_ROWS - 1 && month != 12)
      put(m, r, LIST_LEFT, std::string(LIST_WIDTH, static_cast<char>(DOWN_ARROW)).c_str(), MARKER);
    else
      put_item(m, r, LIST_LEFT, MONTHS[month - 1], month == selected);
  }
  m.cursor_row = 0;
  return m;
}

PromptList months_told(int selected) {
  return {LIST_TOP, LIST_LEFT, LIST_TOP + LIST_ROWS - 1, LIST_LEFT + LIST_WIDTH - 1, 12,
          selected, false};
}

TEST(ScreenMeaning, AToldListThatScrollsSaysItsItemAmongAllItsItems) {
  // Septiembre in the window of Julio to Noviembre, shown as the third of
  // three: the ninth of twelve.
  ScreenMeaning first = screen_meaning(months_screen(7, 9), months_told(9));
  EXPECT_EQ(first.kind, ScreenKind::list);
  EXPECT_EQ(first.items, (std::vector<std::string>{"Agosto", "Septiembre", "Octubre"}));
  EXPECT_EQ(first.position, 9);
  EXPECT_EQ(first.count, 12);
  EXPECT_EQ(screen_meaning_announcement(nullptr, first),
            "Elige una de las opciones. Septiembre, 9 de 12");
  struct Step {
    int first_shown, selected;
    const char* said;
  };
  const Step steps[] = {
      {8, 10, "Octubre, 10 de 12"},    // Down: the window scrolls, Diciembre comes in
      {8, 11, "Noviembre, 11 de 12"},  // Down: the window stays, at the end
      {8, 12, "Diciembre, 12 de 12"},
      {8, 0, ""},  // Down refused: while its tone sounds none is selected
      {8, 12, "Diciembre, 12 de 12"},
      {1, 1, "Enero, 1 de 12"},  // a hotkey's jump to the start
  };
  ScreenMeaning before = first;
  for (const Step& step : steps) {
    ScreenMeaning now = screen_meaning(months_screen(step.first_shown, step.selected),
                                       months_told(step.selected ? step.selected : 12));
    EXPECT_EQ(now.kind, ScreenKind::list) << step.said;
    EXPECT_EQ(screen_meaning_announcement(&before, now), step.said) << step.selected;
    before = now;
  }
}

// A screen with two lists, each with an item selected, a bar above them and
// a chooser's red field below: the look alone takes the field.
ScreenModel crowded_screen() {
  ScreenModel m = list_screen();
  for (auto& cell : m.cells[2]) cell = {' ', make_attr(BLACK, GREEN)};
  int column = 2;
  for (const char* item : {"Salida", "Explica", "Juego", "Opciones"}) {
    put_item(m, 2, column, item, std::string(item) == "Juego");
    column += static_cast<int>(std::strlen(item)) + 4;
  }
  put_frame(m, 4, 9, 7, 30);
  put_frame(m, 11, 9, 14, 30);
  put_item(m, 5, 10, "Rojo", true);
  put_item(m, 6, 10, "Verde", false);
  put_item(m, 12, 10, "Claro", false);
  put_item(m, 13, 10, "Oscuro", true);
  put(m, 18, 40, " 3", make_attr(RED, LIGHT_GREY));
  return m;
}

TEST(ScreenMeaning, TheMenuToldToWaitIsTheOneChoosingWhereverTheCursorIs) {
  struct Case {
    const char* name;
    PromptList told;
    int cursor_row;
    ScreenKind kind;
    std::vector<std::string> items;
    const char* said;
  };
  const Case cases[] = {
      {"upper list",
       {5, 10, 6, 29, 2, 1, false},
       13,
       ScreenKind::list,
       {"Rojo", "Verde"},
       "Elige una de las opciones. Rojo, 1 de 2"},
      {"lower list",
       {12, 10, 13, 29, 2, 2, false},
       5,
       ScreenKind::list,
       {"Claro", "Oscuro"},
       "Elige una de las opciones. Oscuro, 2 de 2"},
      {"bar",
       {2, 2, 2, 77, 4, 3, true},
       13,
       ScreenKind::menu_bar,
       {"Salida", "Explica", "Juego", "Opciones"},
       "Elige una de las opciones. Juego, 3 de 4"},
  };
  for (const Case& c : cases) {
    ScreenModel m = crowded_screen();
    m.cursor_row = c.cursor_row;
    ScreenMeaning meaning = screen_meaning(m, c.told);
    EXPECT_EQ(meaning.kind, c.kind) << c.name;
    EXPECT_EQ(meaning.items, c.items) << c.name;
    EXPECT_EQ(screen_meaning_announcement(nullptr, meaning), c.said) << c.name;
  }
  ScreenModel m = crowded_screen();
  EXPECT_EQ(screen_meaning(m).kind, ScreenKind::chooser);
  // A rectangle told that holds no menu leaves the look to tell.
  EXPECT_EQ(screen_meaning(m, {16, 10, 17, 29, 2, 1, false}).kind, ScreenKind::chooser);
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
