// The session's summary line, end to end: after a game played to its results
// table the line follows the command on the shell's own screen; a session
// without one leaves the shell's screen exactly as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tmux_session.h"

namespace {

const std::string TITLE = "Memorilux   [ v 2.1 ]";
constexpr int NUMBER_ROW = 11, ANSWER_ROW = 12, ANSWER_COLUMN = 37, ANSWER_WIDTH = 7;

class SummaryEndToEnd : public ::testing::Test {
 protected:
  TmuxSession tmux;
  std::vector<std::string> before;

  void SetUp() override {
    ASSERT_TRUE(tmux_start(tmux));
    tmux_run(tmux, "echo antes del programa");
    ASSERT_TRUE(tmux_wait_for(tmux, "antes del programa"));
    tmux_run(tmux, memorilux_binary());
    ASSERT_TRUE(tmux_wait_for(tmux, "Elige una de las opciones"));
  }
  void TearDown() override { tmux_stop(tmux); }

  // From the bar (on "Juego") into a game with the first length offered.
  void start_game() {
    tmux_keys(tmux, {"Enter"});
    ASSERT_TRUE(tmux_wait_for(tmux, "Debes elegir la longitud del primer número:"));
    tmux_keys(tmux, {"Enter"});
  }

  // Types back the number shown, once it is hidden and the field holds it.
  void answer_right() {
    std::string number = tmux_catch_number(tmux);
    ASSERT_FALSE(number.empty()) << "no number shown";
    tmux_type(tmux, number);
    ASSERT_TRUE(tmux_wait_until([&] {
      auto screen = tmux_capture(tmux);
      return tmux_cells(screen, NUMBER_ROW, 29, 23) == "" &&
             tmux_cells(screen, ANSWER_ROW, ANSWER_COLUMN, ANSWER_WIDTH) == number;
    })) << tmux_row(tmux, ANSWER_ROW);
    tmux_keys(tmux, {"Enter"});
  }

  void leave() {
    tmux_keys(tmux, {"Escape"});
    ASSERT_TRUE(tmux_wait_for(tmux, "¿Quieres terminar el programa?"));
    tmux_keys(tmux, {"Enter"});
    ASSERT_TRUE(tmux_wait_gone(tmux, TITLE));
    ASSERT_TRUE(tmux_wait_for(tmux, "antes del programa"));
  }

  // The shell's screen: the echo, its output, the program's command line.
  void expect_shell_lines(const std::vector<std::string>& screen) {
    ASSERT_GE(screen.size(), 4u);
    EXPECT_EQ(screen[0], "$ echo antes del programa");
    EXPECT_EQ(screen[1], "antes del programa");
    EXPECT_EQ(screen[2], "$ " + memorilux_binary());
  }
};

TEST_F(SummaryEndToEnd, AFinishedGamePrintsTheLineAfterTheShellsScreen) {
  start_game();
  for (int play = 0; play < 7; ++play) {
    SCOPED_TRACE("play " + std::to_string(play + 1));
    answer_right();
  }
  ASSERT_TRUE(tmux_wait_for(tmux, "¿Quieres jugar otra partida?"));
  tmux_keys(tmux, {"n"});
  ASSERT_TRUE(tmux_wait_gone(tmux, "Resultado de la partida"));
  leave();

  const std::string line =
      "Partidas: 1. Mejor total: 50 puntos. Número más largo acertado: 7 cifras.";
  ASSERT_TRUE(tmux_wait_for(tmux, line));
  ASSERT_TRUE(tmux_wait_row(tmux, 4, "$"));
  auto screen = tmux_capture(tmux);
  expect_shell_lines(screen);
  EXPECT_EQ(screen[3], line);
  EXPECT_EQ(screen[4], "$");
}

TEST_F(SummaryEndToEnd, AnAbandonedGamePrintsNothing) {
  start_game();
  ASSERT_FALSE(tmux_catch_number(tmux).empty());
  tmux_keys(tmux, {"Escape"});
  ASSERT_TRUE(tmux_wait_for(tmux, "¿Quieres abandonar esta partida?"));
  tmux_keys(tmux, {"s"});
  ASSERT_TRUE(tmux_wait_for(tmux, "Elige una de las opciones"));
  leave();

  ASSERT_TRUE(tmux_wait_row(tmux, 3, "$"));
  auto screen = tmux_capture(tmux);
  expect_shell_lines(screen);
  EXPECT_EQ(screen[3], "$");
  for (std::size_t row = 4; row < screen.size(); ++row) EXPECT_EQ(screen[row], "") << row;
}

}  // namespace
