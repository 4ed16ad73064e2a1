// The number of a play is on the screen for its whole second: a second spent
// stopped or in a pane too small for the screen doesn't count.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/e2e/tmux_session.h"

using namespace std::chrono_literals;

namespace {

constexpr int FIRST_LENGTH = 3;  // the chooser's start at the lowest difficulty
constexpr const char* SIZE_NOTICE = "80 columnas y 25 filas";
constexpr const char* ANSWER_PROMPT = "Escribe el número";

class Display : public ::testing::Test {
 protected:
  TmuxSession tmux;
  void SetUp() override {
    ASSERT_TRUE(tmux_start(tmux));
    tmux_run(tmux, shell_quote(memorilux_binary()));
    ASSERT_TRUE(tmux_wait_for(tmux, "Elige una de las opciones"));
    tmux_keys(tmux, {"Enter"});  // the bar opens on "Juego"
    ASSERT_TRUE(tmux_wait_for(tmux, "ARRIBA: +1."));
    tmux_keys(tmux, {"Enter"});
    ASSERT_TRUE(tmux_wait_until(
        [&] { return tmux_number_shown(tmux_capture(tmux)).size() == FIRST_LENGTH; }));
  }
  void TearDown() override { tmux_stop(tmux); }
};

TEST_F(Display, ASecondInAPaneTooSmallLeavesTheNumberToBeSeenAfter) {
  tmux_resize(tmux, 60, 20);
  ASSERT_TRUE(tmux_wait_for(tmux, SIZE_NOTICE));
  std::this_thread::sleep_for(1500ms);
  tmux_resize(tmux, 80, 25);
  EXPECT_TRUE(tmux_wait_until(
      [&] { return tmux_number_shown(tmux_capture(tmux)).size() == FIRST_LENGTH; }, 2s))
      << "the number was not shown again once the pane was large enough";
  EXPECT_TRUE(tmux_wait_for(tmux, ANSWER_PROMPT));
}

TEST_F(Display, ASecondStoppedLeavesTheNumberToBeSeenAfter) {
  tmux_keys(tmux, {"C-z"});
  ASSERT_TRUE(tmux_wait_for(tmux, "Stopped"));
  std::this_thread::sleep_for(1500ms);
  tmux_run(tmux, "fg");
  EXPECT_TRUE(tmux_wait_until(
      [&] { return tmux_number_shown(tmux_capture(tmux)).size() == FIRST_LENGTH; }, 2s))
      << "the number was not shown again after the program continued";
  EXPECT_TRUE(tmux_wait_for(tmux, ANSWER_PROMPT));
}

}  // namespace
