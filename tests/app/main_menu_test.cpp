// The main menu: every choice of the bar, what it runs, the item the bar
// reopens on, and the work area left blank after each pass.
#include "app/main_menu.h"

#include <ostream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "screens_at_keys.h"
#include "support/app/app_fixture.h"
#include "toolkit/keyboard.h"
#include "toolkit/memory.h"

namespace {

constexpr int BAR_ROW = 2;
constexpr int ITEM_COLUMNS[] = {2, 24, 47, 68};  // where each item's highlight begins
constexpr int SELECTED_BG = LIGHT_GREY;

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

void expect_bar(int selected) {
  std::string gap(14, ' ');
  EXPECT_EQ(row_utf8(1), "┌" + repeat("─", 78) + "┐");
  EXPECT_EQ(row_utf8(BAR_ROW),
            "│  Salida " + gap + " Explica " + gap + " Juego " + gap + " Opciones  │");
  EXPECT_EQ(row_utf8(3), "└" + repeat("─", 78) + "┘");
  for (int item = 1; item <= 4; ++item)
    EXPECT_EQ(bg_at(BAR_ROW, ITEM_COLUMNS[item - 1]) == SELECTED_BG, item == selected) << item;
  EXPECT_EQ(fg_at(BAR_ROW, 26), 10);  // the x of Explica is its hotkey
  EXPECT_TRUE(is_blank_box(4, 0, 21, 79));
}

const char* const GAME_INTRO = "Vas a jugar una partida de Memorilux.";
const char* const HELP_INTRO = "Puedes pedir explicación sobre diferentes aspectos";
const char* const OPTIONS_ITEM = "Sonido";
const char* const EXIT_QUESTION = "¿Quieres terminar el programa?";

struct BarCase {
  const char* name;
  std::vector<int> choose;  // keys at the bar
  int row, column;          // where the activity shows...
  const char* seen;         // ...this text while it waits for its first key
  std::vector<int> leave;   // keys that end the activity
  int next;                 // the item the bar reopens on
};

// Named by its case in test output.
void PrintTo(const BarCase& c, std::ostream* os) {
  *os << c.name;
}

const BarCase BAR_CASES[] = {
    {"EnterAtOnceStartsTheGame", {KEY_ENTER}, 4, 9, GAME_INTRO, {KEY_ESC}, 3},
    {"HotkeyStartsTheGame", {'j'}, 4, 9, GAME_INTRO, {KEY_ESC}, 3},
    {"AWholeGameComesBackToTheBar",
     {'J'},
     4,
     9,
     GAME_INTRO,
     {KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, 'n'},
     3},
    {"LeftOpensTheHelp", {KEY_LEFT, KEY_ENTER}, 6, 15, HELP_INTRO, {KEY_ESC}, 2},
    {"HotkeyXOpensTheHelp", {'X'}, 6, 15, HELP_INTRO, {KEY_ESC}, 2},
    {"RightOpensTheOptions", {KEY_RIGHT, KEY_ENTER}, 5, 56, OPTIONS_ITEM, {KEY_ESC}, 4},
    {"HotkeyOpensTheOptions", {'o'}, 5, 56, OPTIONS_ITEM, {KEY_ESC}, 4},
    {"EscAsksToEndAndNoReopensOnSalida", {KEY_ESC}, 22, 0, EXIT_QUESTION, {'n'}, 1},
    {"SalidaAsksTheSameQuestion", {'s'}, 22, 0, EXIT_QUESTION, {KEY_ESC}, 1},
    {"RightWrapsFromOpcionesToSalida",
     {KEY_RIGHT, KEY_RIGHT, KEY_ENTER},
     22,
     0,
     EXIT_QUESTION,
     {'N'},
     1},
};

// Games of the lowest level, seven plays, whatever an earlier test chose.
class MainMenu : public AppTest, public ::testing::WithParamInterface<BarCase> {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    difficulty = 0;
  }
};

// Each case ends with Esc and a yes, which ends the loop.
TEST_P(MainMenu, RunsTheChoiceThenReopensTheBarOverABlankWorkArea) {
  const BarCase& c = GetParam();
  draw_menu_bar_frame();
  std::vector<int> keys = c.choose;
  keys.insert(keys.end(), c.leave.begin(), c.leave.end());
  keys.insert(keys.end(), {KEY_ESC, 's'});
  auto shots = screens_at_keys(keys, run_main_menu);
  ScreenModel after = screen_model();
  ASSERT_EQ(shots.size(), keys.size());

  look_at(shots[0]);
  expect_bar(3);
  look_at(shots[c.choose.size()]);
  std::string seen = cp437(c.seen);
  EXPECT_EQ(screen_text(c.row, c.column, static_cast<int>(seen.size())), seen);
  look_at(shots[c.choose.size() + c.leave.size()]);
  expect_bar(c.next);

  look_at(after);
  EXPECT_TRUE(is_blank_box(4, 0, 23, 79));
}

INSTANTIATE_TEST_SUITE_P(Choices, MainMenu, ::testing::ValuesIn(BAR_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

class MainMenuOutOfMemory : public AppTest {};

// A bar that can't be built draws nothing and answers as Esc does.
TEST_F(MainMenuOutOfMemory, TheBarAnswersAsEscAndTheQuestionStillEndsTheProgram) {
  draw_menu_bar_frame();
  mem_fail_at(1, true);
  auto shots = screens_at_keys({'s'}, run_main_menu);
  ASSERT_EQ(shots.size(), 1u);
  look_at(shots[0]);
  EXPECT_TRUE(is_blank_box(BAR_ROW, 1, BAR_ROW, 78));
  EXPECT_EQ(row_utf8(22, 0, 30), EXIT_QUESTION);
}

}  // namespace
