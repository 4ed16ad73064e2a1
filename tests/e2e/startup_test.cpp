/*
 * Starts the real program from a tmux shell, checks its title, frame and colours, then leaves with
 * Escape and Enter and compares the shell's top rows with those captured beforehand.
 */
#include <gtest/gtest.h>

#include "support/e2e/tmux_session.h"

class Startup : public ::testing::Test {
 protected:
  TmuxSession tmux;
  void SetUp() override { ASSERT_TRUE(tmux_start(tmux)); }
  void TearDown() override { tmux_stop(tmux); }
};

TEST_F(Startup, TitleLineAndFrameThenLeavingGivesTheTerminalBack) {
  tmux_run(tmux, "echo antes del programa");
  ASSERT_TRUE(tmux_wait_for(tmux, "antes del programa"));
  auto before = tmux_capture(tmux);
  tmux_run(tmux, memorilux_binary());
  ASSERT_TRUE(tmux_wait_for(tmux, "Memorilux   [ v 2.1 ]"));
  std::string title = tmux_row(tmux, 0);
  EXPECT_EQ(title.find("Memorilux"), 15u);
  // The corner is one column wide but three bytes in UTF-8, so substr takes three.
  EXPECT_EQ(tmux_row(tmux, 1).substr(0, 3), "┌");
  auto colours = tmux_capture_escapes(tmux);
  EXPECT_NE(colours[0].find("\033[31m"), std::string::npos) << colours[0];
  EXPECT_NE(colours[1].find("\033[32m"), std::string::npos) << colours[1];
  ASSERT_TRUE(tmux_wait_for(tmux, "Elige una de las opciones"));
  tmux_keys(tmux, {"Escape"});
  ASSERT_TRUE(tmux_wait_for(tmux, "¿Quieres terminar el programa?"));
  tmux_keys(tmux, {"Enter"});
  ASSERT_TRUE(tmux_wait_gone(tmux, "Memorilux   [ v 2.1 ]"));
  ASSERT_TRUE(tmux_wait_for(tmux, "antes del programa"));
  auto after = tmux_capture(tmux);
  // The first capture precedes the typing of the program's command, so rows further down may
  // rightly differ.
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
}
