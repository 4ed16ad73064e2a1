// A whole game played through the real program in an 80x25 tmux pane: each
// number is read off the pane while it is shown and typed back with the
// editing keys as tmux sends them; then the results table is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/e2e/tmux_session.h"

namespace {

using namespace std::chrono_literals;

constexpr int NUMBER_ROW = 11, ANSWER_ROW = 12, LENGTH_ROW = 15;

class GameEndToEnd : public ::testing::TestWithParam<const char*> {
 protected:
  TmuxSession tmux;
  void SetUp() override { ASSERT_TRUE(tmux_start(tmux, GetParam())); }
  void TearDown() override { tmux_stop(tmux); }

  std::string catch_number() {
    std::string number = tmux_catch_number(tmux);
    EXPECT_FALSE(number.empty()) << "no number shown";
    return number;
  }

  // Polls the pane until the predicate holds of it; false after five seconds.
  template <class Pred>
  bool wait_screen(Pred pred) {
    return tmux_wait_until([&] { return pred(tmux_capture(tmux)); }, 5s);
  }

  // The number hidden, the prompt above the field and the field (row 12 from
  // column 37, 7 cells) holding the text.
  bool wait_field(const std::string& text) {
    bool ok = wait_screen([&](const auto& screen) {
      return tmux_cells(screen, 10, 32, 17) == "Escribe el número" &&
             tmux_cells(screen, NUMBER_ROW, 29, 23) == "" &&
             tmux_cells(screen, ANSWER_ROW, 37, 7) == text;
    });
    EXPECT_TRUE(ok) << "answer field [" << tmux_cells(tmux_capture(tmux), ANSWER_ROW, 37, 7)
                    << "], expected [" << text << "]";
    return ok;
  }

  bool wait_length(const std::string& value) {
    bool ok = wait_screen(
        [&](const auto& screen) { return tmux_cells(screen, LENGTH_ROW, 40, 2) == value; });
    EXPECT_TRUE(ok) << "length field: " << tmux_row(tmux, LENGTH_ROW);
    return ok;
  }
};

TEST_P(GameEndToEnd, AGameTypedBackWithTheEditingKeysAndItsTable) {
  tmux_run(tmux, memorilux_binary());
  ASSERT_TRUE(tmux_wait_for(tmux, "Juego"));
  tmux_keys(tmux, {"Enter"});  // the bar starts on "Juego"
  ASSERT_TRUE(tmux_wait_for(tmux, "Debes elegir la longitud del primer número:"));
  auto intro = tmux_capture(tmux);
  EXPECT_EQ(tmux_cells(intro, 4, 9, 70),
            "Vas a jugar una partida de Memorilux. Aparecerán distintos");
  ASSERT_TRUE(wait_length("3"));

  // The first length: 3 to 5, 1, 7, back to 3, then 2.
  tmux_keys(tmux, {"Up", "Up"});
  ASSERT_TRUE(wait_length("5"));
  tmux_keys(tmux, {"Home"});
  ASSERT_TRUE(wait_length("1"));
  tmux_keys(tmux, {"End"});
  ASSERT_TRUE(wait_length("7"));
  tmux_keys(tmux, {"F4", "Down"});
  ASSERT_TRUE(wait_length("2"));
  tmux_keys(tmux, {"Enter"});

  std::vector<std::string> numbers;

  // Play 1: typed while shown, one digit too many taken back with Backspace.
  numbers.push_back(catch_number());
  tmux_type(tmux, numbers.back() + "9");
  ASSERT_TRUE(wait_field(numbers.back() + "9"));
  tmux_keys(tmux, {"BSpace"});
  ASSERT_TRUE(wait_field(numbers.back()));
  tmux_keys(tmux, {"Enter"});

  // Play 2: a wrong start emptied with F5.
  numbers.push_back(catch_number());
  tmux_type(tmux, "0");
  ASSERT_TRUE(wait_field("0"));
  tmux_keys(tmux, {"F5"});
  ASSERT_TRUE(wait_field(""));
  tmux_type(tmux, numbers.back());
  ASSERT_TRUE(wait_field(numbers.back()));
  tmux_keys(tmux, {"Enter"});

  // Play 3: the first digit deleted at Home and typed again; Ins shows the
  // overwrite mode and goes back to insert.
  numbers.push_back(catch_number());
  tmux_type(tmux, numbers.back());
  ASSERT_TRUE(wait_field(numbers.back()));
  tmux_keys(tmux, {"Home", "DC"});
  ASSERT_TRUE(wait_field(numbers.back().substr(1)));
  tmux_keys(tmux, {"IC"});
  EXPECT_TRUE(tmux_wait_row(tmux, 22, "Sustituir"));
  tmux_keys(tmux, {"IC"});
  EXPECT_TRUE(tmux_wait_row(tmux, 22, "Insertar"));
  tmux_type(tmux, numbers.back().substr(0, 1));
  tmux_keys(tmux, {"End", "Left", "Right"});
  ASSERT_TRUE(wait_field(numbers.back()));
  tmux_keys(tmux, {"Enter"});

  // Play 4: wrong on purpose. F4 brings back the empty start; ñ is taken as
  // typed and €, which the PC's characters lack, changes nothing.
  numbers.push_back(catch_number());
  tmux_type(tmux, numbers.back());
  ASSERT_TRUE(wait_field(numbers.back()));
  tmux_keys(tmux, {"F4"});
  ASSERT_TRUE(wait_field(""));
  tmux_type(tmux, "ñ");
  ASSERT_TRUE(wait_field("ñ"));
  tmux_type(tmux, "€");
  tmux_type(tmux, "1");
  ASSERT_TRUE(wait_field("ñ1"));
  tmux_keys(tmux, {"BSpace", "Enter"});

  // Play 5: Esc, and no to abandoning: the same number in an empty field.
  numbers.push_back(catch_number());
  ASSERT_TRUE(wait_field(""));
  tmux_type(tmux, "12");
  ASSERT_TRUE(wait_field("12"));
  tmux_keys(tmux, {"Escape"});
  ASSERT_TRUE(tmux_wait_for(tmux, "¿Quieres abandonar esta partida?"));
  tmux_keys(tmux, {"n"});
  ASSERT_TRUE(tmux_wait_gone(tmux, "¿Quieres abandonar esta partida?"));
  ASSERT_TRUE(wait_field(""));
  tmux_type(tmux, numbers.back());
  ASSERT_TRUE(wait_field(numbers.back()));
  tmux_keys(tmux, {"Enter"});

  // Plays 6 and 7: typed back at once.
  for (int play = 6; play <= 7; ++play) {
    numbers.push_back(catch_number());
    tmux_type(tmux, numbers.back());
    ASSERT_TRUE(wait_field(numbers.back()));
    tmux_keys(tmux, {"Enter"});
  }

  ASSERT_TRUE(tmux_wait_for(tmux, "Resultado de la partida"));
  ASSERT_TRUE(tmux_wait_for(tmux, "¿Quieres jugar otra partida?"));
  auto table = tmux_capture(tmux);
  // Lengths 2, 3, 4, 5 (wrong), 4, 5, 6 from a first length of 2.
  const int lengths[] = {2, 3, 4, 5, 4, 5, 6};
  const char* const points[] = {"1", "2", "3", "-2", "3", "5", "7"};
  const char* const totals[] = {"1", "3", "6", "4", "7", "12", "19"};
  for (int i = 0; i < 7; ++i) {
    int row = 7 + i;
    SCOPED_TRACE("play " + std::to_string(i + 1));
    EXPECT_EQ(numbers[i].size(), static_cast<size_t>(lengths[i]));
    EXPECT_EQ(tmux_cells(table, row, 7, 2), std::to_string(i + 1));
    EXPECT_EQ(tmux_cells(table, row, 15, 15), numbers[i]);
    EXPECT_EQ(tmux_cells(table, row, 30, 15), i == 3 ? "ñ" : numbers[i]);
    EXPECT_EQ(tmux_cells(table, row, 47, 2), i == 3 ? "No" : "Sí");
    EXPECT_EQ(tmux_cells(table, row, 57, 3), points[i]);
    EXPECT_EQ(tmux_cells(table, row, 67, 4), totals[i]);
  }
  EXPECT_EQ(tmux_cells(table, 15, 27, 30), "Puntos obtenidos: 19");

  // No more games: back to the bar, and out of the program.
  tmux_keys(tmux, {"n"});
  ASSERT_TRUE(tmux_wait_gone(tmux, "Resultado de la partida"));
  tmux_keys(tmux, {"Escape"});
  ASSERT_TRUE(tmux_wait_for(tmux, "¿Quieres terminar el programa?"));
  tmux_keys(tmux, {"s"});
  EXPECT_TRUE(tmux_wait_gone(tmux, "Memorilux   [ v"));
}

INSTANTIATE_TEST_SUITE_P(Terminals, GameEndToEnd, ::testing::Values("screen", "tmux-256color"),
                         [](const auto& info) {
                           std::string name = info.param;
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

}  // namespace
