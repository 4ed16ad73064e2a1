// The real program inside a real kitty, a terminal with the keyboard
// enhancement protocol: Caps Lock pressed in the answer field shows at once,
// Shift and Caps Lock give the capitals of ñ and ç on a Spanish keyboard and
// Shift ¿ and ª, modified keys are the PC's (refused in the answer field),
// Esc is a key at once (even with the next key right behind it), however
// the program ends or stops kitty's keyboard mode is given back for the main
// screen and for the alternate one, and ended at once it leaves the shell no
// stray text.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/e2e/kitty_session.h"
#include "support/e2e/missing_tool.h"
#include "support/e2e/tmux_session.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* TITLE = "Memorilux   [ v 2.1 ]";
constexpr const char* CHOOSE_LENGTH = "Debes elegir la longitud del primer número:";
constexpr const char* ANSWER_PROMPT = "Escribe el número";
constexpr const char* CAPS_ON = "MAYUSCULA";
constexpr const char* CAPS_OFF = "minúscula";
constexpr const char* ABANDON_QUESTION = "¿Quieres abandonar esta partida?";
constexpr const char* BAR_HELP = "Elige una de las opciones";
constexpr const char* END_QUESTION = "¿Quieres terminar el programa?";
constexpr int NO_FLAGS = 0;  // the terminal's own keyboard mode
// The answer field at Baja: 7 cells on row 12 from column 37.
constexpr int FIELD_ROW = 12, FIELD_COLUMN = 37, FIELD_WIDTH = 7;

// Context switches a process has made so far: each is a wake-up.
long wake_ups(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  long total = 0;
  for (std::string line; std::getline(in, line);) {
    long n = 0;
    if (std::sscanf(line.c_str(), "voluntary_ctxt_switches: %ld", &n) == 1 ||
        std::sscanf(line.c_str(), "nonvoluntary_ctxt_switches: %ld", &n) == 1)
      total += n;
  }
  return total;
}

std::string screen_text(const std::vector<std::string>& rows) {
  std::string text;
  for (const auto& row : rows) text += row + "\n";
  return text;
}

class KittyEndToEnd : public ::testing::Test {
 protected:
  KittySession kitty;
  int pid = 0;

  void SetUp() override {
    std::string why;
    if (!kitty_start(kitty, &why)) END_FOR_WANT_OF_TOOL("kitty cannot start here: " + why);
  }
  void TearDown() override { kitty_stop(kitty); }

  void start_program() {
    pid = kitty_run_program(kitty);
    ASSERT_GT(pid, 0) << "the program did not start";
    ASSERT_TRUE(kitty_wait_for(kitty, TITLE));
  }

  // From the bar (on "Juego") to the answer field of the first play.
  void go_to_answer_field() {
    kitty_keys(kitty, {"Return"});
    ASSERT_TRUE(kitty_wait_for(kitty, CHOOSE_LENGTH));
    kitty_keys(kitty, {"Return"});
    ASSERT_TRUE(kitty_wait_for(kitty, ANSWER_PROMPT, 10s));
    ASSERT_TRUE(kitty_wait_for(kitty, CAPS_OFF));
  }

  // Caps Lock pressed: the indicator follows within a second (it is redrawn
  // as the key's report comes; the rest is kitty and the screen dump).
  void expect_caps_lock_followed() {
    auto pressed = Clock::now();
    kitty_keys(kitty, {"Caps_Lock"});
    ASSERT_TRUE(kitty_wait_for(kitty, CAPS_ON, 1s)) << "Caps Lock on not shown";
    auto shown_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed).count();
    RecordProperty("caps_lock_shown_ms", static_cast<int>(shown_ms));
    kitty_keys(kitty, {"Caps_Lock"});
    ASSERT_TRUE(kitty_wait_for(kitty, CAPS_OFF, 1s)) << "Caps Lock off not shown";
  }

  // Esc with a digit right behind it: without the protocol the two would
  // come together as Alt-1, too soon for the Esc to stand alone.
  void expect_esc_at_once() {
    kitty_keys_at_once(kitty, {"Escape", "1"});
    ASSERT_TRUE(kitty_wait_for(kitty, ABANDON_QUESTION, 2s)) << "Esc did not ask";
  }

  std::string answer_field() {
    return tmux_cells(kitty_screen(kitty), FIELD_ROW, FIELD_COLUMN, FIELD_WIDTH);
  }

  // Waits until the answer field holds the text.
  bool wait_field(const std::string& text) {
    bool shown = tmux_wait_until([&] { return answer_field() == text; });
    EXPECT_TRUE(shown) << "answer field [" << answer_field() << "], expected [" << text << "]";
    return shown;
  }

  // Yes to abandoning, back in the bar, and yes to ending.
  void end_normally() {
    kitty_keys(kitty, {"s"});
    ASSERT_TRUE(kitty_wait_for(kitty, BAR_HELP)) << screen_text(kitty_screen(kitty));
    kitty_keys(kitty, {"Escape"});
    ASSERT_TRUE(kitty_wait_for(kitty, END_QUESTION));
    kitty_keys(kitty, {"Return"});
  }

  void expect_keyboard_given_back(int status) {
    KittyAfter after;
    ASSERT_TRUE(kitty_shell_after(kitty, &after)) << "the shell did not answer:\n"
                                                  << screen_text(kitty_screen(kitty));
    EXPECT_EQ(after.status, status);
    EXPECT_EQ(after.main_flags, NO_FLAGS) << "the main screen's keyboard mode";
    EXPECT_EQ(after.alternate_flags, NO_FLAGS) << "the alternate screen's keyboard mode";
    // No key report left for the shell to take as typed text.
    auto screen = kitty_screen(kitty);
    EXPECT_FALSE(kitty_shows(screen, "command not found")) << screen_text(screen);
  }
};

TEST_F(KittyEndToEnd, CapsLockAndEscInTheAnswerFieldThenANormalEnd) {
  start_program();
  go_to_answer_field();
  expect_caps_lock_followed();

  // Idle in the answer field: asleep until a key comes.
  long before = wake_ups(pid);
  std::this_thread::sleep_for(2s);
  long idle_wake_ups = wake_ups(pid) - before;
  RecordProperty("idle_wake_ups_in_2s", static_cast<int>(idle_wake_ups));
  EXPECT_LE(idle_wake_ups, 1) << "the answer field polls";

  expect_esc_at_once();
  end_normally();
  ASSERT_TRUE(kitty_wait_gone(kitty, TITLE));
  expect_keyboard_given_back(0);
}

// On a Spanish keyboard kitty reports Shift with ñ, and Caps Lock with ç,
// with no text: the key and its modifiers give the capital.
TEST_F(KittyEndToEnd, ShiftAndCapsLockGiveCapitalEnyeAndCedilla) {
  ASSERT_TRUE(kitty_keyboard_layout(kitty, "es")) << "no Spanish keyboard on the display";
  start_program();
  go_to_answer_field();
  kitty_keys(kitty, {"shift+ntilde"});
  ASSERT_TRUE(wait_field("Ñ"));
  kitty_keys(kitty, {"Caps_Lock"});
  ASSERT_TRUE(kitty_wait_for(kitty, CAPS_ON, 1s));
  kitty_keys(kitty, {"ccedilla"});
  ASSERT_TRUE(wait_field("ÑÇ"));
  kitty_keys(kitty, {"Caps_Lock"});
  ASSERT_TRUE(kitty_wait_for(kitty, CAPS_OFF, 1s));
  kitty_keys(kitty, {"ntilde", "ccedilla"});
  ASSERT_TRUE(wait_field("ÑÇñç"));
  kitty_keys(kitty, {"Escape"});
  ASSERT_TRUE(kitty_wait_for(kitty, ABANDON_QUESTION));
  end_normally();
  ASSERT_TRUE(kitty_wait_gone(kitty, TITLE));
  expect_keyboard_given_back(0);
}

// On a Spanish keyboard Shift with ¡ and º gives ¿ and ª, which kitty reports
// with neither text nor shifted key; Shift with the keypad while Num Lock is
// off types its digit, as on the PC. Ctrl and Alt with the cursor keys,
// Shift and Ctrl with the function keys, Ctrl+Enter and Ctrl+J are the PC's
// own keys, which the answer field refuses: the cursor stays at the end,
// the field is neither cleared nor given its original back, and the answer
// is not taken.
TEST_F(KittyEndToEnd, SpanishSymbolsTypedAndModifiedKeysRefused) {
  ASSERT_TRUE(kitty_keyboard_layout(kitty, "es")) << "no Spanish keyboard on the display";
  start_program();
  go_to_answer_field();
  // By their X key codes: by its name, xdotool would press the first key that
  // holds the symbol at any level (¡ is on the 1 key too, with AltGr and Shift).
  const std::string EXCLAMATION_KEY = "21", ORDINAL_KEY = "49";
  kitty_keys(kitty,
             {EXCLAMATION_KEY, "shift+" + EXCLAMATION_KEY, "shift+" + ORDINAL_KEY, ORDINAL_KEY});
  ASSERT_TRUE(wait_field("¡¿ªº"));
  kitty_keys(kitty, {"ctrl+Left", "alt+Left", "ctrl+Home", "alt+Up", "shift+F5", "ctrl+F4",
                     "ctrl+Return", "ctrl+j", "1"});
  ASSERT_TRUE(wait_field("¡¿ªº1"));
  // Shift reverses Num Lock (off here): the keypad's 7, not Home.
  kitty_keys(kitty, {"shift+KP_Home"});
  ASSERT_TRUE(wait_field("¡¿ªº17"));
  kitty_keys(kitty, {"Escape"});
  ASSERT_TRUE(kitty_wait_for(kitty, ABANDON_QUESTION));
  end_normally();
  ASSERT_TRUE(kitty_wait_gone(kitty, TITLE));
  expect_keyboard_given_back(0);
}

TEST_F(KittyEndToEnd, CtrlZGivesTheKeyboardBackAndFgTakesTheProtocolAgain) {
  start_program();
  kitty_keys(kitty, {"ctrl+z"});
  ASSERT_TRUE(kitty_wait_for(kitty, "Stopped"));
  expect_keyboard_given_back(128 + SIGSTOP);  // it stops itself with SIGSTOP
  kitty_run(kitty, "fg");
  ASSERT_TRUE(kitty_wait_for(kitty, TITLE));
  go_to_answer_field();
  expect_caps_lock_followed();
  expect_esc_at_once();
  end_normally();
  ASSERT_TRUE(kitty_wait_gone(kitty, TITLE));
  expect_keyboard_given_back(0);
}

// Started and ended at once, each time a little later, before kitty can have
// answered the questions of the start or while the answers come: they are
// read before the shell has the terminal back, and the shell, reading what
// is typed for a second after each run, gets nothing.
TEST_F(KittyEndToEnd, StartedAndEndedAtOnceTheShellGetsNoStrayText) {
  const char* RUN_SECONDS[] = {"0.01", "0.03", "0.06", "0.1", "0.15", "0.2", "0.3"};
  std::string runs;
  for (const char* seconds : RUN_SECONDS) runs += std::string(" ") + seconds;
  kitty_run(kitty,
            "for t in" + runs + "; do timeout --foreground $t \"" + memorilux_binary() +
                "\"; IFS= read -rsN 100 -t 1 sobra; echo \"sobra $t=${#sobra} ${sobra@Q}\"; done");
  for (const char* seconds : RUN_SECONDS) {
    std::string tag = std::string("sobra ") + seconds + "=";
    std::string row;
    ASSERT_TRUE(tmux_wait_until(
        [&] {
          for (const auto& r : kitty_screen(kitty))
            if (r.rfind(tag, 0) == 0) row = r;
          return !row.empty();
        },
        10s))
        << "no answer from the shell for the run of " << seconds << " s:\n"
        << screen_text(kitty_screen(kitty));
    EXPECT_EQ(row, tag + "0 ''") << "stray text after a run of " << seconds << " s";
  }
}

// The window closed: nothing to give back to, and nothing to wait for.
TEST_F(KittyEndToEnd, AHangUpEndsTheProgramAtOnce) {
  start_program();
  go_to_answer_field();
  auto closed = Clock::now();
  kitty_close_window(kitty);
  EXPECT_TRUE(tmux_wait_until([&] { return !kitty_process_alive(pid); }, 2s))
      << "the program outlived its terminal";
  RecordProperty(
      "ended_after_hang_up_ms",
      static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - closed).count()));
}

struct Ending {
  const char* name;
  int signal;        // sent to the program, or 0 when typed
  const char* keys;  // typed on the keyboard
  int status;
};

void PrintTo(const Ending& e, std::ostream* os) {
  *os << e.name;
}

class KittyEndings : public KittyEndToEnd, public ::testing::WithParamInterface<Ending> {};

TEST_P(KittyEndings, GiveTheKeyboardBack) {
  const Ending& e = GetParam();
  start_program();
  if (e.signal)
    ASSERT_EQ(kill(pid, e.signal), 0);
  else
    kitty_keys(kitty, {e.keys});
  ASSERT_TRUE(kitty_wait_gone(kitty, TITLE)) << "the program did not end";
  expect_keyboard_given_back(e.status);
}

INSTANTIATE_TEST_SUITE_P(KittyEndToEnd, KittyEndings,
                         ::testing::Values(Ending{"CtrlC", 0, "ctrl+c", 128 + SIGINT},
                                           Ending{"CtrlBackslash", 0, "ctrl+backslash",
                                                  128 + SIGQUIT},
                                           Ending{"Sigterm", SIGTERM, "", 128 + SIGTERM},
                                           Ending{"Sighup", SIGHUP, "", 128 + SIGHUP},
                                           Ending{"Sigsegv", SIGSEGV, "", 128 + SIGSEGV}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
