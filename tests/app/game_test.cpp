// The game screen played on the scripted device: a player reads each number
// off the screen model while it is shown and types an answer, and answers
// every prompt that waits for a key.
#include "app/game.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/screen_model.h"
#include "support/app/app_fixture.h"
#include "support/common/contract.h"
#include "toolkit/keyboard.h"
#include "toolkit/memory.h"
#include "toolkit/toolkit_state.h"

namespace {

// In a list of keys: the digits of the number shown last.
constexpr int TYPE_NUMBER = -1;
using Keys = std::vector<int>;
const Keys RIGHT_ANSWER = {TYPE_NUMBER, KEY_ENTER};

constexpr int NUMBER_ROW = 11;
constexpr int WINDOW_TOP = 8, WINDOW_LEFT = 28, WINDOW_BOTTOM = 14, WINDOW_RIGHT = 52;
constexpr int WINDOW_WIDTH = WINDOW_RIGHT - WINDOW_LEFT + 1;
constexpr int ANSWER_ROW = 12;
constexpr unsigned char DOUBLE_TOP_LEFT = 0xC9, DOUBLE_BOTTOM_RIGHT = 0xBC;
constexpr unsigned char SINGLE_TOP_LEFT = 0xDA, SINGLE_BOTTOM_RIGHT = 0xD9;

const char* const INTRODUCTION[] = {
    "Vas a jugar una partida de Memorilux. Aparecerán distintos",
    "números durante un segundo, que deberás recordar a continuación.",
    "",
    "Si aciertas, el siguiente número será más largo, y si fallas,",
    "más corto.",
    "",
    "Mantén la concentración hasta el final de la partida.",
    "",
    "Debes elegir la longitud del primer número:",
};

std::string trim(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// A row inside the game's frame, without the frame and the blanks around.
std::string inside(int row) {
  return trim(row_utf8(row, 1, 78));
}

int game_size_now() {
  return game_size(difficulty);
}
int answer_column() {
  return WINDOW_LEFT + (WINDOW_WIDTH - game_size_now()) / 2;
}

// Plays through the scripted device's hooks. Keys typed while a number is
// shown come from `typed` (by play, counted over all games; a right answer
// when absent). A prompt that waits for a key gets the next of `replies`,
// then the usual answer for its kind. What the player saw is recorded.
struct Player {
  std::map<int, Keys> typed;
  std::deque<Keys> replies;
  std::vector<std::string> shown;    // the numbers, in order
  std::vector<std::string> prompts;  // a summary of each prompt that waited
  std::vector<std::string> faults;   // screens that were not as they should be

  void fault(const std::string& what) { faults.push_back(what); }

  void queue(const Keys& keys) {
    for (int k : keys) {
      if (k != TYPE_NUMBER) {
        script_key(k);
      } else if (!shown.empty()) {
        script_text(shown.back().c_str());
      }
    }
  }

  void on_number_shown(unsigned ms) {
    if (ms != contract::NUMBER_SHOWN_MS) return fault("a wait of " + std::to_string(ms) + " ms");
    if (screen_char(WINDOW_TOP, WINDOW_LEFT) != DOUBLE_TOP_LEFT ||
        screen_char(WINDOW_BOTTOM, WINDOW_RIGHT) != DOUBLE_BOTTOM_RIGHT ||
        fg_at(WINDOW_TOP, WINDOW_LEFT) != 4)
      fault("no red double frame while the number is shown");
    if (!cursor_is_hidden(screen_model())) fault("cursor shown with the number");
    if (!is_blank_box(9, 29, 10, 51) || !is_blank_box(12, 29, 13, 51))
      fault("something besides the number in the window");
    std::string number = trim(screen_text(NUMBER_ROW, WINDOW_LEFT + 1, WINDOW_WIDTH - 2));
    int length = static_cast<int>(number.size());
    if (number.find_first_not_of("0123456789") != std::string::npos || number.empty() ||
        number[0] == '0')
      fault("not a number: [" + number + "]");
    if (screen_text(NUMBER_ROW, WINDOW_LEFT + (WINDOW_WIDTH - length) / 2, length) != number)
      fault("number not centred: " + number);
    shown.push_back(number);
    auto t = typed.find(static_cast<int>(shown.size()) - 1);
    queue(t == typed.end() ? RIGHT_ANSWER : t->second);
  }

  // "elige 3" for the length chooser, "escribe [12]" for the answer field,
  // otherwise the text of the first message line.
  std::string summary_of_prompt() {
    std::string message = trim(row_utf8(22));
    if (message.rfind("ARRIBA", 0) == 0) {
      for (int i = 0; i < 9; ++i)
        if (trim(row_utf8(4 + i, 9, 70)) != INTRODUCTION[i])
          fault("introduction line " + std::to_string(i) + " is " + row_utf8(4 + i));
      if (bg_at(15, 40) != 4 || bg_at(15, 41) != 4) fault("length field not on red");
      return "elige " + trim(screen_text(15, 40, 2));
    }
    if (message.rfind("Escribe y edita", 0) == 0) {
      if (screen_char(WINDOW_TOP, WINDOW_LEFT) != SINGLE_TOP_LEFT ||
          screen_char(WINDOW_BOTTOM, WINDOW_RIGHT) != SINGLE_BOTTOM_RIGHT)
        fault("no single frame while answering");
      if (!is_blank_box(NUMBER_ROW, 29, NUMBER_ROW, 51)) fault("number still shown");
      if (row_utf8(10, 32, 17) != "Escribe el número") fault("prompt: " + row_utf8(10));
      int n = game_size_now(), c = answer_column();
      if (bg_at(ANSWER_ROW, c - 1) != 0 || bg_at(ANSWER_ROW, c) != 4 ||
          bg_at(ANSWER_ROW, c + n - 1) != 4 || bg_at(ANSWER_ROW, c + n) != 0 ||
          fg_at(ANSWER_ROW, c) != 7)
        fault("answer field not light grey on red at its column");
      if (cursor_is_hidden(screen_model())) fault("cursor hidden while answering");
      return "escribe [" + trim(screen_text(ANSWER_ROW, c, n)) + "]";
    }
    return message;
  }

  Keys usual_reply(const std::string& prompt) {
    if (prompt.rfind("escribe", 0) == 0) return RIGHT_ANSWER;
    if (prompt.rfind("elige", 0) == 0) return {KEY_ENTER};
    if (prompt == "Falta memoria") return {KEY_SPACE};
    return {'n'};
  }

  bool on_starved() {
    std::string prompt = summary_of_prompt();
    prompts.push_back(prompt);
    if (prompts.size() > 200) return false;  // a loop that never ends
    Keys reply = usual_reply(prompt);
    if (!replies.empty()) {
      reply = replies.front();
      replies.pop_front();
    }
    queue(reply);
    return true;
  }

  void install() {
    scripted_on_delay([this](unsigned ms) { on_number_shown(ms); });
    scripted_on_starved([this] { return on_starved(); });
  }
};

std::string results_column(int plays, int column, int width) {
  std::string s;
  for (int i = 0; i < plays; ++i) s += trim(row_utf8(7 + i, column, width)) + "|";
  return s;
}

class Game : public AppTest {
 protected:
  Player player;
  void SetUp() override {
    AppTest::SetUp();
    std::srand(20240611);
    player.install();
  }
  void TearDown() override {
    difficulty = 0;
    AppTest::TearDown();
  }
};

// ---------------------------------------------------------------------------

TEST(RandomNumber, DigitsOfTheLengthAskedFirstNeverZero) {
  std::srand(7);
  std::string firsts, others;
  for (int length = 1; length <= 12; ++length) {
    for (int draw = 0; draw < 200; ++draw) {
      char buffer[14];
      std::memset(buffer, 'x', sizeof buffer);
      make_random_number(buffer, static_cast<uint8_t>(length));
      std::string number(buffer);
      ASSERT_EQ(number.size(), static_cast<size_t>(length));
      ASSERT_EQ(buffer[length + 1], 'x');  // nothing written past the terminator
      ASSERT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << number;
      ASSERT_NE(number[0], '0') << number;
      firsts += number[0];
      others += number.substr(1);
    }
  }
  for (char d = '1'; d <= '9'; ++d) EXPECT_NE(firsts.find(d), std::string::npos) << d;
  for (char d = '0'; d <= '9'; ++d) EXPECT_NE(others.find(d), std::string::npos) << d;
}

// ---------------------------------------------------------------------------

struct GameCase {
  const char* name;
  int level;
  std::deque<Keys> replies;
  std::map<int, Keys> typed;
  std::vector<int> lengths;  // of the numbers shown, over all games
  std::vector<std::string> prompts;
  std::string rights;  // the last table's "Acierto" column, empty when no table is left
  int total;
};

void PrintTo(const GameCase& c, std::ostream* os) {
  *os << c.name;
}

std::map<int, Keys> every_play(int plays, const Keys& keys) {
  std::map<int, Keys> m;
  for (int i = 0; i < plays; ++i) m[i] = keys;
  return m;
}

const char* const AGAIN = "¿Quieres jugar otra partida?";
const char* const ABANDON = "¿Quieres abandonar esta partida?";

const GameCase GAME_CASES[] = {
    {"EasyStartsAtThree", 0, {}, {}, {3, 4, 5, 6, 7, 7, 7}, {"elige 3", AGAIN}, "SSSSSSS", 50},
    {"MediumStartsAtFive",
     1,
     {},
     every_play(10, {KEY_ENTER}),
     {5, 4, 3, 2, 1, 1, 1, 1, 1, 1},
     {"elige 5", AGAIN},
     "NNNNNNNNNN",
     -235},
    {"HardStartsAtSix",
     2,
     {},
     {},
     {6, 7, 8, 9, 10, 11, 12, 12, 12, 12, 12, 12},
     {"elige 6", AGAIN},
     "SSSSSSSSSSSS",
     468},
    {"LongestFirstLengthStaysLongest",
     0,
     {{KEY_END, KEY_ENTER}},
     {},
     std::vector<int>(7, 7),
     {"elige 3", AGAIN},
     "SSSSSSS",
     77},
    {"ShortestFirstLengthStaysShortest",
     2,
     {{KEY_HOME, KEY_ENTER}},
     every_play(12, {'0', KEY_ENTER}),
     std::vector<int>(12, 1),
     {"elige 6", AGAIN},
     "NNNNNNNNNNNN",
     -684},
    {"AlmostRightIsWrong",
     0,
     {},
     {{0, {'0', TYPE_NUMBER, KEY_ENTER}},
      {1, {TYPE_NUMBER, ' ', KEY_ENTER}},
      {2, {' ', TYPE_NUMBER, KEY_ENTER}},
      {3, {KEY_ENTER}}},
     {3, 2, 1, 1, 1, 2, 3},
     {"elige 3", AGAIN},
     "NNNNSSS",
     -31},
    {"EscThenNoAsksTheSameNumberAgain",
     0,
     {{KEY_ENTER}, {'n'}, {'9', KEY_ESC}, {'N'}},
     {{0, {'1', '2', KEY_ESC}}},
     {3, 4, 5, 6, 7, 7, 7},
     {"elige 3", ABANDON, "escribe []", ABANDON, "escribe []", AGAIN},
     "SSSSSSS",
     50},
    {"EscThenYesLeavesAtOnce",
     1,
     {{KEY_ENTER}, {'s'}},
     {{2, {KEY_ESC}}},
     {5, 6, 7},
     {"elige 5", ABANDON},
     "",
     0},
    {"EscInTheChooserPlaysNothing", 0, {{KEY_UP, KEY_ESC}}, {}, {}, {"elige 3"}, "", 0},
    {"YesToAnotherGameStartsFromTheLastLength",
     0,
     {{KEY_UP, KEY_ENTER}, {'s'}},
     {},
     {4, 5, 6, 7, 7, 7, 7, 4, 5, 6, 7, 7, 7, 7},
     {"elige 3", AGAIN, "elige 4", AGAIN},
     "SSSSSSS",
     59},
};

class WholeGame : public Game, public ::testing::WithParamInterface<GameCase> {};

TEST_P(WholeGame, LengthsPromptsAndTable) {
  const GameCase& c = GetParam();
  difficulty = static_cast<uint8_t>(c.level);
  player.replies = c.replies;
  player.typed = c.typed;
  long live = mem_live_blocks();

  run_game_setup();

  EXPECT_EQ(player.faults, std::vector<std::string>());
  std::vector<int> lengths;
  for (const auto& n : player.shown) lengths.push_back(static_cast<int>(n.size()));
  ASSERT_EQ(lengths, c.lengths);
  EXPECT_EQ(player.prompts, c.prompts);
  EXPECT_EQ(script_keys_left(), 0u);
  EXPECT_EQ(mem_live_blocks(), live);
  // The game's frame stays for the main menu to redraw over.
  EXPECT_EQ(screen_char(1, 0), SINGLE_TOP_LEFT);
  EXPECT_EQ(screen_char(21, 79), SINGLE_BOTTOM_RIGHT);
  EXPECT_EQ(fg_at(21, 79), 2);

  if (c.rights.empty()) {
    EXPECT_EQ(inside(3), "");
    return;
  }
  int plays = game_size_now();
  ASSERT_EQ(static_cast<int>(c.rights.size()), plays);
  std::string numbers, rights;
  for (int i = 0; i < plays; ++i) {
    numbers += player.shown[player.shown.size() - plays + i] + "|";
    rights += c.rights[i] == 'S' ? "Sí|" : "No|";
  }
  EXPECT_EQ(results_column(plays, 15, 15), numbers);
  EXPECT_EQ(results_column(plays, 47, 2), rights);
  EXPECT_EQ(inside(7 + plays), "");
  EXPECT_EQ(inside(8 + plays), "Puntos obtenidos: " + std::to_string(c.total));
}

INSTANTIATE_TEST_SUITE_P(Plays, WholeGame, ::testing::ValuesIn(GAME_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------

// Keys typed while the number is shown wait for the editor: the answer
// field starts with them and editing goes on from there.
TEST_F(Game, KeysTypedWhileTheNumberIsShownAreTheAnswersFirstKeys) {
  player.typed = {{0, {'4', '2'}}};
  player.replies = {{KEY_ENTER}, {KEY_F5, TYPE_NUMBER, KEY_ENTER}};
  run_game_setup();
  EXPECT_EQ(player.faults, std::vector<std::string>());
  ASSERT_GE(player.prompts.size(), 2u);
  EXPECT_EQ(player.prompts[1], "escribe [42]");
  EXPECT_EQ(row_utf8(7, 47, 2), "Sí");
}

// A game that can't get its memory says so once and ends as an abandoned one;
// failing each allocation of a game in turn crashes nothing and leaks nothing.
TEST_F(Game, EveryFailedAllocationEndsTheGameCleanly) {
  long before = mem_allocation_count();
  run_game_setup();
  long allocations = mem_allocation_count() - before;
  ASSERT_EQ(player.prompts, (std::vector<std::string>{"elige 3", AGAIN}));

  int notices = 0;
  for (long n = 1; n <= allocations; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations));
    scripted_device_install();
    toolkit_state = ToolkitState{0, false, 0};
    player = Player{};
    player.install();
    long live = mem_live_blocks();
    mem_fail_at(n);
    run_game_setup();
    mem_fail_never();

    EXPECT_EQ(mem_live_blocks(), live);
    EXPECT_EQ(script_keys_left(), 0u);
    int shown = 0;
    for (const auto& p : player.prompts) shown += p == "Falta memoria";
    if (shown == 0) {
      EXPECT_EQ(player.prompts.back(), AGAIN);
      continue;
    }
    ++notices;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(player.prompts.back(), "Falta memoria");
    EXPECT_EQ(inside(3), "");  // no table
  }
  // The 24 strings, the window and the seven answers each end a game this way.
  EXPECT_GE(notices, 24 + 1 + 7);
}

}  // namespace
