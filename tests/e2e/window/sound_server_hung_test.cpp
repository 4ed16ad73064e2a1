// A sound server that takes the connection and never answers, as a hung or
// stopped one does (SDL waits half a minute on it): the game goes on at
// once, the terminal ringing its bell for the tones and the window silent,
// and every way of ending takes effect at once, in the terminal and in the
// window alike.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "support/common/processes.h"
#include "support/common/temp_folder.h"
#include "support/common/xvfb.h"
#include "support/e2e/missing_tool.h"
#include "support/e2e/tmux_session.h"
#include "support/e2e/window_program.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// From the key, the close button or the signal to the process gone.
constexpr auto PROMPT_END = 500ms;
// Time for the tones to be asked for before the program is ended.
constexpr auto TONES_ASKED = 400ms;

// A PulseAudio socket that listens, so that a client's connection is taken
// (by the kernel), but nothing is ever accepted, read or answered.
struct SilentSoundServer {
  int fd = -1;
  std::string path;

  explicit SilentSoundServer(const std::string& folder) : path(folder + "/pulse-native") {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                    listen(fd, 16) != 0)) {
      close(fd);
      fd = -1;
    }
  }
  ~SilentSoundServer() {
    if (fd >= 0) close(fd);
    unlink(path.c_str());
  }
  SilentSoundServer(const SilentSoundServer&) = delete;
  SilentSoundServer& operator=(const SilentSoundServer&) = delete;

  std::string address() const { return "unix:" + path; }
};

// A way of ending the program: keys (tmux's names in the terminal, xdotool's
// in the window), the close button or a signal sent, and the signal that
// ends it (0: it exits with status 0).
struct Ending {
  const char* name;
  const char* keys;
  bool close_button;
  int sent;
  int ends_by;
};

void PrintTo(const Ending& e, std::ostream* out) {
  *out << e.name;
}

// Waits until ended says so: how long that took since start, within
// PROMPT_END, or a failure.
testing::AssertionResult ends_promptly(const std::function<bool()>& ended,
                                       Clock::time_point start) {
  if (!wait_until(ended, 5000ms)) return testing::AssertionFailure() << "still running after 5 s";
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  if (took > PROMPT_END)
    return testing::AssertionFailure() << "ended after " << took.count() << " ms";
  return testing::AssertionSuccess() << took.count() << " ms";
}

// ---- in the terminal ------------------------------------------------------

class HungServerInTheTerminal : public ::testing::TestWithParam<Ending> {
 protected:
  TmuxSession tmux;

  void SetUp() override { ASSERT_TRUE(tmux_start(tmux)); }
  void TearDown() override { tmux_stop(tmux); }

  bool bell_rang() {
    return shell_output("tmux -S " + tmux.socket + " display -p -t " + tmux.pane +
                        " '#{window_bell_flag}'") == "1\n";
  }
};

TEST_P(HungServerInTheTerminal, BellRingsAndTheGameEndsAtOnce) {
  const Ending& e = GetParam();
  SilentSoundServer server(tmux.folder);
  ASSERT_GE(server.fd, 0);
  std::ofstream(tmux.folder + "/Memori.cnf") << "Sonido S\n";
  tmux_note_modes(tmux);
  tmux_run(tmux, "cd " + tmux.folder + " && PULSE_SERVER=" + server.address() +
                     " SDL_AUDIODRIVER=pulseaudio " + memorilux_binary());
  ASSERT_TRUE(tmux_wait_row(tmux, 2, "Salida"));
  int pid = tmux_foreground_pid(tmux);
  ASSERT_GT(pid, 0);
  ASSERT_FALSE(bell_rang());
  tmux_type(tmux, "z");  // refused: the card is being opened, and never will be
  EXPECT_TRUE(tmux_wait_until([&] { return bell_rang(); }, 1000ms)) << "no bell for the tone";
  tmux_type(tmux, "z");  // the card held up: the bell at once
  std::this_thread::sleep_for(TONES_ASKED);
  Clock::time_point start = Clock::now();
  if (e.keys)
    tmux_keys(tmux, {e.keys});
  else
    ASSERT_EQ(kill(pid, e.sent), 0);
  EXPECT_TRUE(ends_promptly([&] { return process_ended(pid); }, start));
  int status = -1;
  bool same_modes = false;
  ASSERT_TRUE(tmux_shell_answer(tmux, &status, &same_modes));
  EXPECT_EQ(status, e.ends_by ? 128 + e.ends_by : 0);
  EXPECT_TRUE(same_modes) << "the terminal modes were not given back";
}

INSTANTIATE_TEST_SUITE_P(Endings, HungServerInTheTerminal,
                         ::testing::Values(Ending{"LeavingByTheMenu", "Ss", false, 0, 0},
                                           Ending{"CtrlC", "C-c", false, 0, SIGINT},
                                           Ending{"Sigterm", nullptr, false, SIGTERM, SIGTERM}),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                           return info.param.name;
                         });

// ---- in the window --------------------------------------------------------

class HungServerInTheWindow : public ::testing::TestWithParam<Ending> {
 protected:
  Xvfb xvfb;
  TempFolder folder;
  WindowProgram game;

  void SetUp() override {
    if (!xvfb_start(xvfb, 800, 600)) END_FOR_WANT_OF_TOOL("Xvfb can't be started");
  }
  void TearDown() override {
    window_program_stop(game);
    xvfb_stop(xvfb);
  }
};

TEST_P(HungServerInTheWindow, StaysSilentAndEndsAtOnce) {
  const Ending& e = GetParam();
  SilentSoundServer server(folder.path);
  ASSERT_GE(server.fd, 0);
  write_file("Memori.cnf", "Sonido S\n");
  std::string address = server.address();
  std::string errors = folder.path + "/errores";
  ASSERT_TRUE(window_program_start(
      game, xvfb.display, {"--ventana"},
      {{"PULSE_SERVER", address.c_str()}, {"SDL_AUDIODRIVER", "pulseaudio"}}, errors));
  ASSERT_TRUE(window_program_find_window(game)) << read_file(errors);
  window_program_keys(game, "z");  // refused: the card is being opened, and never will be
  window_program_keys(game, "z");
  std::this_thread::sleep_for(TONES_ASKED);
  pid_t pid = game.pid;
  int status = -1;
  Clock::time_point start = Clock::now();
  if (e.keys)
    window_program_keys(game, e.keys);
  else if (e.close_button)
    window_program_close(game);
  else
    ASSERT_EQ(kill(pid, e.sent), 0);
  EXPECT_TRUE(ends_promptly(
      [&] {
        status = window_program_wait(game, 0ms);
        return status != -1;
      },
      start));
  if (e.ends_by) {
    EXPECT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), e.ends_by);
  } else {
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << read_file(errors);
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, HungServerInTheWindow,
                         ::testing::Values(Ending{"LeavingByTheMenu", "S s", false, 0, 0},
                                           Ending{"CloseButton", nullptr, true, 0, 0},
                                           Ending{"Sigint", nullptr, false, SIGINT, SIGINT},
                                           Ending{"Sigterm", nullptr, false, SIGTERM, SIGTERM}),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                           return info.param.name;
                         });

}  // namespace
