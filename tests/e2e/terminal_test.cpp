// The real program in a real terminal (tmux): the terminal is given back
// however the program ends, job control, sizes, colours, locales, and the
// refusal to run without a terminal. The tests look only at the title line
// and the frame under it, which every first screen shows, and end the program
// by signals.
#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/common/temp_folder.h"
#include "support/e2e/tmux_session.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* TITLE = "Memorilux   [ v 2.1 ]";
constexpr const char* BEFORE = "antes del programa";
// tmux's keypad flags, keypad and cursor keys: in their transmit mode, where
// the keypad's Enter is Esc O M, while the program runs; normal otherwise.
constexpr const char* KEYPAD_TRANSMIT = "11";
constexpr const char* KEYPAD_NORMAL = "00";

// Maps the VT100 line-drawing letters shown between SO and SI in a capture
// with escapes to the characters they draw; escape sequences are dropped.
std::string decode_line_drawing(const std::string& row) {
  static const struct {
    char letter;
    const char* glyph;
  } ACS[] = {{'l', "┌"}, {'k', "┐"}, {'m', "└"}, {'j', "┘"}, {'q', "─"}, {'x', "│"},
             {'t', "├"}, {'u', "┤"}, {'w', "┬"}, {'v', "┴"}, {'n', "┼"}};
  std::string out;
  bool line_drawing = false;
  for (size_t i = 0; i < row.size(); ++i) {
    char c = row[i];
    if (c == '\016' || c == '\017') {
      line_drawing = c == '\016';
    } else if (c == '\033') {
      while (i + 1 < row.size() && !std::isalpha(static_cast<unsigned char>(row[i + 1]))) ++i;
      ++i;
    } else {
      const char* glyph = nullptr;
      if (line_drawing)
        for (const auto& a : ACS)
          if (a.letter == c) glyph = a.glyph;
      out += glyph ? std::string(glyph) : std::string(1, c);
    }
  }
  return out;
}

class TerminalTest : public ::testing::Test {
 protected:
  TmuxSession tmux;

  void TearDown() override { tmux_stop(tmux); }

  // A shell whose terminal modes are noted.
  void start_shell(const std::string& term = "screen") {
    ASSERT_TRUE(tmux_start(tmux, term));
    tmux_run(tmux, "ulimit -c 0");
    tmux_note_modes(tmux);
  }

  // Runs a command line after a line of the shell's own at the top of a clear screen.
  void run_in_shell(const std::string& command) {
    tmux_run(tmux, "clear; echo " + std::string(BEFORE) + "; " + command);
  }

  // Runs the program (with a prefix of variables) so that its process id is known.
  void run_program(const std::string& variables = "") {
    std::remove((tmux.folder + "/pid").c_str());
    run_in_shell(variables + " sh -c 'echo $$ > pid; exec \"" + memorilux_binary() + "\"'");
    ASSERT_TRUE(tmux_wait_row(tmux, 0, TITLE));
  }

  // The pane's keypad: "11" in its transmit mode (keypad and cursor keys),
  // "00" in its normal mode.
  std::string keypad_mode() {
    std::string out = shell_output("tmux -S " + shell_quote(tmux.socket) + " display -p -t " +
                                   tmux.pane + " '#{keypad_flag}#{keypad_cursor_flag}'");
    return out.substr(0, out.find('\n'));
  }
  bool keypad_is(const std::string& mode) {
    return tmux_wait_until([&] { return keypad_mode() == mode; });
  }

  int program_pid() {
    std::string pid;
    EXPECT_TRUE(tmux_wait_until([&] {
      pid = read_file(tmux.folder + "/pid");
      return !pid.empty() && pid.back() == '\n';
    }));
    return std::atoi(pid.c_str());
  }

  // The program has ended with this status and the shell's screen, cursor and
  // modes are back.
  void expect_shell_back(int expected_status) {
    ASSERT_TRUE(tmux_wait_gone(tmux, TITLE)) << "the program did not end";
    EXPECT_TRUE(tmux_wait_row(tmux, 0, BEFORE)) << "the shell's screen is not back";
    int x = 0, y = 0;
    bool visible = false;
    ASSERT_TRUE(tmux_cursor(tmux, &x, &y, &visible));
    EXPECT_TRUE(visible);
    int status = -1;
    bool same_modes = false;
    ASSERT_TRUE(tmux_shell_answer(tmux, &status, &same_modes));
    EXPECT_EQ(status, expected_status);
    EXPECT_TRUE(same_modes) << "the terminal modes were not given back";
    EXPECT_TRUE(keypad_is(KEYPAD_NORMAL)) << "the keypad was not given back: " << keypad_mode();
  }
};

TEST_F(TerminalTest, EveryWayOfEndingGivesTheTerminalBack) {
  const struct {
    const char* name;
    int signal;  // sent with kill, or 0 for Ctrl-C typed
    int status;
  } cases[] = {
      {"Ctrl-C", 0, 128 + SIGINT},         {"SIGTERM", SIGTERM, 128 + SIGTERM},
      {"SIGHUP", SIGHUP, 128 + SIGHUP},    {"SIGQUIT", SIGQUIT, 128 + SIGQUIT},
      {"SIGSEGV", SIGSEGV, 128 + SIGSEGV}, {"SIGABRT", SIGABRT, 128 + SIGABRT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_shell();
    run_program();
    EXPECT_TRUE(keypad_is(KEYPAD_TRANSMIT)) << keypad_mode();
    if (c.signal == 0)
      tmux_keys(tmux, {"C-c"});
    else
      ASSERT_EQ(kill(program_pid(), c.signal), 0);
    expect_shell_back(c.status);
    tmux_stop(tmux);
  }
}

TEST_F(TerminalTest, CtrlZStopsWithTheShellsTerminalAndFgRedrawsAll) {
  start_shell();
  run_program();
  auto screen = tmux_capture(tmux);
  tmux_keys(tmux, {"C-z"});
  ASSERT_TRUE(tmux_wait_for(tmux, "Stopped"));
  EXPECT_EQ(tmux_row(tmux, 0), BEFORE);
  int status = -1;
  bool same_modes = false;
  ASSERT_TRUE(tmux_shell_answer(tmux, &status, &same_modes));
  EXPECT_TRUE(same_modes) << "stopped with the program's terminal modes";
  EXPECT_TRUE(keypad_is(KEYPAD_NORMAL)) << "stopped with the program's keypad: " << keypad_mode();
  tmux_run(tmux, "fg");
  EXPECT_TRUE(tmux_wait_until([&] { return tmux_capture(tmux) == screen; }))
      << "the screen after fg is not the one before Ctrl-Z";
  EXPECT_TRUE(keypad_is(KEYPAD_TRANSMIT)) << keypad_mode();
  tmux_keys(tmux, {"C-c"});
  expect_shell_back(128 + SIGINT);
}

// While stopped from outside the shell may change the terminal; SIGCONT
// takes it back and redraws.
TEST_F(TerminalTest, ContinuedAfterAnOutsideStopRedrawsAll) {
  start_shell();
  run_program();
  auto screen = tmux_capture(tmux);
  int pid = program_pid();
  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  ASSERT_TRUE(tmux_wait_for(tmux, "Stopped"));
  ASSERT_EQ(kill(pid, SIGCONT), 0);
  tmux_run(tmux, "fg");
  EXPECT_TRUE(tmux_wait_until([&] { return tmux_capture(tmux) == screen; }));
  tmux_keys(tmux, {"C-c"});
  expect_shell_back(128 + SIGINT);
}

TEST_F(TerminalTest, TooSmallShowsANoticeUntilTheScreenFitsAgain) {
  start_shell();
  run_program();
  auto screen = tmux_capture(tmux);
  tmux_resize(tmux, 60, 20);
  EXPECT_TRUE(tmux_wait_for(tmux, "80 columnas y 25 filas"));
  EXPECT_FALSE(tmux_wait_for(tmux, TITLE, 0ms));
  tmux_resize(tmux, 10, 3);
  EXPECT_TRUE(tmux_wait_for(tmux, "80x25"));
  tmux_resize(tmux, 80, 25);
  EXPECT_TRUE(tmux_wait_until([&] { return tmux_capture(tmux) == screen; }));
  // Larger: the screen at the top left, the rest blank.
  tmux_resize(tmux, 100, 30);
  EXPECT_TRUE(tmux_wait_until([&] {
    auto rows = tmux_capture(tmux);
    if (rows.size() != 30) return false;
    for (int r = 25; r < 30; ++r)
      if (!rows[r].empty()) return false;
    rows.resize(25);
    return rows == screen;
  }));
  tmux_resize(tmux, 80, 25);
  tmux_keys(tmux, {"C-c"});
  expect_shell_back(128 + SIGINT);
}

TEST_F(TerminalTest, WithoutATerminalOneSpanishLineAndAFailure) {
  const struct {
    const char* name;
    std::string command;
  } cases[] = {
      {"input from a pipe", "echo | \"" + memorilux_binary() + "\" > salida 2> errores"},
      {"output to a file", "\"" + memorilux_binary() + "\" > salida 2> errores"},
      {"unknown TERM", "TERM=no-existe \"" + memorilux_binary() + "\" 2> errores"},
      {"TERM without cursor addressing", "TERM=dumb \"" + memorilux_binary() + "\" 2> errores"},
  };
  start_shell();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove((tmux.folder + "/salida").c_str());
    run_in_shell(c.command + "; " + tmux_shell_question(tmux));
    int status = -1;
    bool same_modes = false;
    ASSERT_TRUE(tmux_wait_shell_answer(tmux, &status, &same_modes));
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(same_modes);
    EXPECT_EQ(tmux_row(tmux, 0), BEFORE) << "the screen was touched";
    std::string errors = read_file(tmux.folder + "/errores");
    EXPECT_EQ(errors.rfind("memorilux: ", 0), 0u) << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "not one line: " << errors;
    EXPECT_EQ(read_file(tmux.folder + "/salida"), "");
  }
}

// Red title on real black, in the colour escapes each kind of terminal has:
// with 8 colours the bright ones are bold, with 16 they are colours of their own.
TEST_F(TerminalTest, ColoursForEightAndSixteenColourTerminals) {
  const struct {
    const char* term;
    const char* never;  // an escape that terminal's drawing never needs
  } cases[] = {{"screen", "\033[9"}, {"xterm-256color", "\033[1m"}, {"tmux-256color", "\033[1m"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    start_shell(c.term);
    run_program();
    auto rows = tmux_capture_escapes(tmux);
    ASSERT_FALSE(rows.empty());
    EXPECT_NE(rows[0].find("\033[31m"), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("\033[40m"), std::string::npos) << "black is not real black";
    for (const auto& row : rows) {
      EXPECT_EQ(row.find(c.never), std::string::npos) << row;
      EXPECT_EQ(row.find("\033[38;5;"), std::string::npos) << row;
    }
    tmux_keys(tmux, {"C-c"});
    expect_shell_back(128 + SIGINT);
    tmux_stop(tmux);
  }
}

TEST_F(TerminalTest, WithoutAUtf8LocaleTheFrameIsDrawnWithLineDrawingCharacters) {
  start_shell();
  run_program();
  auto utf8_rows = tmux_capture(tmux);
  tmux_keys(tmux, {"C-c"});
  expect_shell_back(128 + SIGINT);
  run_program("LANG=C LC_ALL=C");
  auto rows = tmux_capture_escapes(tmux);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(decode_line_drawing(rows[0]), utf8_rows[0]);
  EXPECT_EQ(decode_line_drawing(rows[1]), utf8_rows[1]);
  EXPECT_EQ(utf8_rows[1].rfind("┌──", 0), 0u);
  tmux_keys(tmux, {"C-c"});
  expect_shell_back(128 + SIGINT);
}

}  // namespace

// Mouse reporting an earlier program left on would type a report into a
// field at every click: taking the terminal switches it off.
TEST_F(TerminalTest, MouseReportingLeftOnIsSwitchedOffOnTakingTheTerminal) {
  const std::string FLAGS =
      "#{mouse_standard_flag}#{mouse_button_flag}#{mouse_any_flag}#{mouse_sgr_flag}";
  auto pane_flags = [&] {
    std::string out = shell_output("tmux -S " + shell_quote(tmux.socket) + " display -p -t " +
                                   tmux.pane + " '" + FLAGS + "'");
    return out.substr(0, out.find('\n'));
  };
  start_shell();
  tmux_run(tmux, "printf '\\033[?1000h\\033[?1002h\\033[?1003h\\033[?1006h\\033[?2004h'");
  // tmux keeps one of the three mouse modes, the last: any motion.
  ASSERT_TRUE(tmux_wait_until([&] { return pane_flags() == "0011"; }))
      << "the shell could not switch the reports on: " << pane_flags();
  run_program();
  EXPECT_TRUE(tmux_wait_until([&] { return pane_flags() == "0000"; })) << pane_flags();
  tmux_keys(tmux, {"C-c"});
  expect_shell_back(128 + SIGINT);
}
