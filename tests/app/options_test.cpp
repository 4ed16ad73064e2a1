// The options window: the values beside the list, their changes, the
// difficulty window and its clean-up, and the lack of memory.
#include "app/options.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "screens_at_keys.h"
#include "support/app/app_fixture.h"
#include "toolkit/keyboard.h"
#include "toolkit/memory.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit_state.h"

namespace {

constexpr int SOUND_ROW = 5, DIFFICULTY_ROW = 6, LIST_COLUMN = 55, VALUE_COLUMN = 69;
constexpr int LEVELS_TOP = 11, LEVELS_LEFT = 17, LEVELS_BOTTOM = 17, LEVELS_RIGHT = 62;
constexpr int LEVELS_FIRST_ROW = 14, LEVELS_COLUMN = 19;
constexpr int SELECTED_BG = LIGHT_GREY;

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The row of the options list that is drawn selected, or -1.
int selected_option_row() {
  if (bg_at(SOUND_ROW, LIST_COLUMN) == SELECTED_BG) return SOUND_ROW;
  if (bg_at(DIFFICULTY_ROW, LIST_COLUMN) == SELECTED_BG) return DIFFICULTY_ROW;
  return -1;
}

// The level whose row of the difficulty window is drawn selected, or -1.
int selected_level() {
  for (int level = 0; level < 3; ++level)
    if (bg_at(LEVELS_FIRST_ROW + level, LEVELS_COLUMN) == SELECTED_BG) return level;
  return -1;
}

std::string sound_value() {
  return screen_text(SOUND_ROW, VALUE_COLUMN, 9);
}
std::string level_value() {
  return screen_text(DIFFICULTY_ROW, VALUE_COLUMN, 5);
}

// The settings are globals: every test starts from the program's own start.
class OptionsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    difficulty = 0;
  }
};

struct OpeningCase {
  const char* name;
  bool sound;
  uint8_t level;
  const char* sound_text;
  const char* level_text;
};

// Named by its case in test output.
void PrintTo(const OpeningCase& c, std::ostream* os) {
  *os << c.name;
}

const OpeningCase OPENINGS[] = {
    {"SoundOffLow", false, 0, "Apagado  ", "Baja "},
    {"SoundOnMedium", true, 1, "Encendido", "Media"},
    {"SoundOffHigh", false, 2, "Apagado  ", "Alta "},
    {"UnknownLevelShowsAsLow", true, 9, "Encendido", "Baja "},
};

class OptionsOpening : public OptionsTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OptionsOpening, FramedWindowWithBothValuesAndSonidoSelected) {
  const OpeningCase& c = GetParam();
  toolkit_state.sound_enabled = c.sound;
  difficulty = c.level;
  script_key(KEY_ESC);
  run_options();

  EXPECT_EQ(row_utf8(4, 54, 26), "┌" + repeat("─", 24) + "┐");
  EXPECT_EQ(row_utf8(5, 54, 26), std::string("│ Sonido       ") + c.sound_text + " │");
  EXPECT_EQ(row_utf8(6, 54, 26), std::string("│ Dificultad   ") + c.level_text + "     │");
  EXPECT_EQ(row_utf8(7, 54, 26), "└" + repeat("─", 24) + "┘");
  for (auto [row, col] : {std::pair{4, 54}, {7, 79}, {SOUND_ROW, VALUE_COLUMN}}) {
    EXPECT_EQ(fg_at(row, col), 2) << row << "," << col;
    EXPECT_EQ(bg_at(row, col), 0) << row << "," << col;
  }
  EXPECT_EQ(selected_option_row(), SOUND_ROW);
  EXPECT_TRUE(is_blank_box(0, 0, 3, 79));
  EXPECT_TRUE(is_blank_box(4, 0, 21, 53));
  EXPECT_TRUE(is_blank_box(8, 54, 24, 79));
  EXPECT_EQ(toolkit_state.sound_enabled, c.sound);
  EXPECT_EQ(difficulty, c.level);
}

INSTANTIATE_TEST_SUITE_P(Values, OptionsOpening, ::testing::ValuesIn(OPENINGS),
                         [](const auto& info) { return std::string(info.param.name); });

class Options : public OptionsTest {};

TEST_F(Options, SonidoSwitchesAtOnceAndTheListStaysOnIt) {
  auto shots = screens_at_keys({KEY_ENTER, 's', KEY_ESC}, run_options);
  ASSERT_EQ(shots.size(), 3u);
  const char* shown[] = {"Apagado  ", "Encendido", "Apagado  "};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    look_at(shots[i]);
    EXPECT_EQ(sound_value(), shown[i]);
    EXPECT_EQ(selected_option_row(), SOUND_ROW);
    EXPECT_EQ(level_value(), "Baja ");
  }
  EXPECT_FALSE(toolkit_state.sound_enabled);
}

TEST_F(Options, AltaChosenShowsInTheWindowAndTheListReopensOnDificultad) {
  auto shots =
      screens_at_keys({KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_ESC}, run_options);
  ASSERT_EQ(shots.size(), 6u);
  look_at(shots[1]);
  EXPECT_EQ(selected_option_row(), DIFFICULTY_ROW);

  // The difficulty window over the options window, the level in force selected.
  look_at(shots[2]);
  EXPECT_EQ(row_utf8(11, 17, 46), "┌" + repeat("─", 44) + "┐");
  EXPECT_EQ(row_utf8(17, 17, 46), "└" + repeat("─", 44) + "┘");
  EXPECT_EQ(fg_at(11, 17), 2);
  EXPECT_EQ(row_trimmed(12, 18, 44), std::string(12, ' ') + "Elige la dificultad:");
  EXPECT_EQ(fg_at(12, 30), 7);
  EXPECT_EQ(bg_at(12, 30), 0);
  EXPECT_EQ(row_utf8(LEVELS_FIRST_ROW, 19, 42), " Baja     7 jugadas    Longitud máxima  7 ");
  EXPECT_EQ(row_utf8(LEVELS_FIRST_ROW + 1, 19, 42), " Media   10 jugadas    Longitud máxima 10 ");
  EXPECT_EQ(row_utf8(LEVELS_FIRST_ROW + 2, 19, 42), " Alta    12 jugadas    Longitud máxima 12 ");
  EXPECT_EQ(selected_level(), 0);
  EXPECT_EQ(row_utf8(5, 54, 26).substr(0, 3), "│");  // the options window stays beneath
  look_at(shots[4]);
  EXPECT_EQ(selected_level(), 2);

  // Back in the options list: the new value, the list on Dificultad, the
  // difficulty window gone.
  look_at(shots[5]);
  EXPECT_EQ(level_value(), "Alta ");
  EXPECT_EQ(selected_option_row(), DIFFICULTY_ROW);
  EXPECT_TRUE(is_blank_box(LEVELS_TOP, LEVELS_LEFT, LEVELS_BOTTOM, LEVELS_RIGHT));
  EXPECT_EQ(difficulty, 2);
}

struct DifficultyCase {
  const char* name;
  uint8_t current;
  std::vector<int> keys;
  int first_selected;
  uint8_t result;
};

// Named by its case in test output.
void PrintTo(const DifficultyCase& c, std::ostream* os) {
  *os << c.name;
}

const DifficultyCase DIFFICULTY_CASES[] = {
    {"EscKeepsTheLevel", 1, {KEY_ESC}, 1, 1},
    {"EnterTakesTheLevelInForce", 2, {KEY_ENTER}, 2, 2},
    {"HotkeyTakesItsLevel", 0, {'m'}, 0, 1},
    {"DownFromAltaWrapsToBaja", 2, {KEY_DOWN, KEY_ENTER}, 2, 0},
    {"RefusedKeyThenUpWrapsToAlta", 0, {'x', KEY_UP, KEY_ENTER}, 0, 2},
    {"UnknownLevelStartsOnBajaAndEscKeepsIt", 9, {KEY_ESC}, 0, 9},
};

class ChooseDifficulty : public OptionsTest,
                         public ::testing::WithParamInterface<DifficultyCase> {};

TEST_P(ChooseDifficulty, StartsOnTheLevelInForceAndClearsItsWholeRectangle) {
  const DifficultyCase& c = GetParam();
  clear_box(4, 4, 0, 21, 79);  // a red work area shows what the window leaves behind
  uint8_t result = 0;
  auto shots = screens_at_keys(c.keys, [&] { result = choose_difficulty(c.current); });
  ScreenModel after = screen_model();
  EXPECT_EQ(result, c.result);
  ASSERT_EQ(shots.size(), c.keys.size());
  look_at(shots[0]);
  EXPECT_EQ(selected_level(), c.first_selected);

  look_at(after);
  EXPECT_TRUE(is_blank_box(LEVELS_TOP, LEVELS_LEFT, LEVELS_BOTTOM, LEVELS_RIGHT));
  EXPECT_TRUE(is_blank_box(LEVELS_TOP - 1, 0, LEVELS_TOP - 1, 79, 4));
  EXPECT_TRUE(is_blank_box(LEVELS_BOTTOM + 1, 0, LEVELS_BOTTOM + 1, 79, 4));
  EXPECT_TRUE(is_blank_box(LEVELS_TOP, LEVELS_LEFT - 1, LEVELS_BOTTOM, LEVELS_LEFT - 1, 4));
  EXPECT_TRUE(is_blank_box(LEVELS_TOP, LEVELS_RIGHT + 1, LEVELS_BOTTOM, LEVELS_RIGHT + 1, 4));
  EXPECT_TRUE(is_blank_box(22, 0, 23, 79));
}

INSTANTIATE_TEST_SUITE_P(Keys, ChooseDifficulty, ::testing::ValuesIn(DIFFICULTY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

class OptionsOutOfMemory : public OptionsTest {};

// Without a window the notice waits for Space and nothing is drawn.
TEST_F(OptionsOutOfMemory, NoWindowShowsFaltaMemoriaAndKeepsTheSettings) {
  struct Case {
    const char* name;
    std::function<void()> run;
  } cases[] = {
      {"options", [] { run_options(); }},
      {"difficulty", [] { EXPECT_EQ(choose_difficulty(2), 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripted_device_install();
    difficulty = 2;
    mem_fail_at(1);
    auto shots = screens_at_keys({KEY_ENTER, KEY_SPACE}, c.run);
    ASSERT_EQ(shots.size(), 2u);
    look_at(shots[0]);
    EXPECT_EQ(row_trimmed(22), "Falta memoria");
    EXPECT_EQ(bg_at(22, 0), 4);
    EXPECT_TRUE(is_blank_box(0, 0, 21, 79));
    EXPECT_EQ(difficulty, 2);
    EXPECT_FALSE(toolkit_state.sound_enabled);
  }
}

// The list that can't be built answers 0: the options screen ends and the
// difficulty window keeps the level, cleared away, without reading a key.
TEST_F(OptionsOutOfMemory, NoListEndsWithoutReadingAKey) {
  long live = mem_live_blocks();
  mem_fail_at(3, true);  // the window and the frame's line get their memory
  run_options();
  EXPECT_EQ(row_utf8(5, 54, 26), "│" + std::string(14, ' ') + "Apagado   │");
  EXPECT_EQ(row_utf8(6, 54, 26), "│" + std::string(14, ' ') + "Baja      │");

  mem_fail_at(3, true);
  EXPECT_EQ(choose_difficulty(1), 1);
  EXPECT_TRUE(is_blank_box(LEVELS_TOP, LEVELS_LEFT, LEVELS_BOTTOM, LEVELS_RIGHT));
  EXPECT_EQ(mem_live_blocks(), live);
}

}  // namespace
