// Input the real program must take without locking: a paste of refused keys
// with the sound on, the characters a terminal sends for ⌂ and for DEL, the
// keypad's Enter as tmux sends it, and modified keys and Ctrl+J refused as
// the PC refuses them.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "support/common/temp_folder.h"
#include "support/e2e/tmux_session.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* BAR_HELP = "Elige una de las opciones";
constexpr const char* GAME_INTRO = "Debes elegir la longitud del primer número:";
constexpr const char* ANSWER_PROMPT = "Escribe el número";
// The game window at Baja: the prompt on row 10, the 7-cell field on row 12.
constexpr int PROMPT_ROW = 10, FIELD_ROW = 12, FIELD_COLUMN = 37, FIELD_WIDTH = 7;
constexpr int WINDOW_INSIDE_LEFT = 29, WINDOW_INSIDE_WIDTH = 23;

class Input : public ::testing::Test {
 protected:
  TmuxSession tmux;

  void SetUp() override { ASSERT_TRUE(tmux_start(tmux)); }
  void TearDown() override { tmux_stop(tmux); }

  bool wait_field(const std::string& text) {
    bool ok = tmux_wait_until([&] {
      auto screen = tmux_capture(tmux);
      return tmux_cells(screen, PROMPT_ROW, WINDOW_INSIDE_LEFT, WINDOW_INSIDE_WIDTH) ==
                 ANSWER_PROMPT &&
             tmux_cells(screen, FIELD_ROW, FIELD_COLUMN, FIELD_WIDTH) == text;
    });
    EXPECT_TRUE(ok) << "answer field ["
                    << tmux_cells(tmux_capture(tmux), FIELD_ROW, FIELD_COLUMN, FIELD_WIDTH)
                    << "], expected [" << text << "]";
    return ok;
  }

  // Starts the program and goes to the answer field of the first play,
  // accepting "Juego" and the first length with the given key; answers the
  // number shown, or "" when the way there failed.
  std::string go_to_answer_field(const std::string& enter = "Enter") {
    tmux_run(tmux, memorilux_binary());
    if (!tmux_wait_row(tmux, 22, BAR_HELP)) return "";
    tmux_keys(tmux, {enter});  // the bar opens on "Juego"
    if (!tmux_wait_for(tmux, GAME_INTRO)) return "";
    tmux_keys(tmux, {enter});
    std::string number = tmux_catch_number(tmux);
    return !number.empty() && wait_field("") ? number : "";
  }
};

}  // namespace

// 500 keys the bar refuses, pasted with the sound on, then the hotkey of the
// options: about a second of tones, not 50 seconds, before the window opens.
TEST_F(Input, APasteOfRefusedKeysHoldsTheProgramForAboutASecond) {
  write_file(tmux.folder + "/Memori.cnf", "Sonido S\n");
  tmux_run(tmux, memorilux_binary());
  ASSERT_TRUE(tmux_wait_row(tmux, 22, BAR_HELP));
  auto start = std::chrono::steady_clock::now();
  tmux_type(tmux, std::string(500, 'z') + "o");
  EXPECT_TRUE(tmux_wait_for(tmux, "Encendido", 10s)) << "the keys after the paste were lost";
  auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  std::cout << "[ measured ] 500 refused keys and a hotkey took " << taken.count() << " ms\n";
  EXPECT_LT(taken, 4s);
}

// ⌂ is a character to type; the DEL a terminal sends for Backspace deletes it.
TEST_F(Input, TheHouseIsTypedAndDelIsBackspace) {
  ASSERT_FALSE(go_to_answer_field().empty());
  tmux_type(tmux, "1⌂2");
  ASSERT_TRUE(wait_field("1⌂2"));
  tmux_keys(tmux, {"Left"});
  tmux_send_bytes(tmux, "\x7f");
  EXPECT_TRUE(wait_field("12"));
}

// The keypad's Enter, which tmux sends as Esc O M in the keypad's transmit
// mode (a line feed in its usual one), is Enter at every prompt: the bar, the
// length, the answer.
TEST_F(Input, TheKeypadsEnterIsEnter) {
  std::string number = go_to_answer_field("KPEnter");
  ASSERT_FALSE(number.empty());
  tmux_type(tmux, number);
  ASSERT_TRUE(wait_field(number));
  tmux_keys(tmux, {"KPEnter"});
  EXPECT_FALSE(tmux_catch_number(tmux, number.size() + 1).empty())
      << "the answer was not taken: no longer number came";
}

// Ctrl and Alt with the cursor keys, Shift and Ctrl with the function keys,
// Ctrl+J and Ctrl+Enter (a line feed) are keys of the PC's own that the
// answer field refuses: they neither move the cursor, clear the field, give
// the original back nor accept the answer, as Left, Home, F5, F4 and Enter do.
TEST_F(Input, ModifiedKeysAndCtrlJAreRefusedInTheAnswerField) {
  ASSERT_FALSE(go_to_answer_field().empty());
  tmux_type(tmux, "12");
  ASSERT_TRUE(wait_field("12"));
  tmux_keys(tmux, {"C-Left", "M-Left", "C-Home", "M-Up", "S-F5", "C-F4", "M-F5", "C-j", "C-Enter"});
  tmux_type(tmux, "3");
  EXPECT_TRUE(wait_field("123"));
}

// Replies of a terminal that nobody asked for, whole or split across reads
// longer apart than the Esc pause, type nothing into the answer field: a
// colour reply, a mouse report in each encoding, a device control string.
TEST_F(Input, TerminalRepliesTypeNothing) {
  ASSERT_FALSE(go_to_answer_field().empty());
  tmux_send_bytes(tmux, "\033]11;rgb:0000/0000/0000\a");
  tmux_send_bytes(tmux, "\033[<0;10;5M\033[<0;10;5m\033[M !!\033[32;10;5M");
  tmux_send_bytes(tmux, "\033P>|terminal(1.0)\033\\");
  tmux_send_bytes(tmux, "\033]10;rgb:ff");
  std::this_thread::sleep_for(100ms);
  tmux_send_bytes(tmux, "ff/ffff/ffff\033\\");
  tmux_send_bytes(tmux, "\033[?2026;");
  std::this_thread::sleep_for(100ms);
  tmux_send_bytes(tmux, "2$y");
  tmux_type(tmux, "12");
  EXPECT_TRUE(wait_field("12"));
}
