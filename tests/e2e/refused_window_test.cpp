// --ventana where no window can be had: one Spanish line on standard error,
// nothing on standard output, and the failure status, in a build with the
// window and in one without SDL2 alike.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace {

using namespace std::chrono_literals;

constexpr int EXIT_CANNOT_START = 1;

struct Refusal {
  const char* name;
  const char* display;       // null: no desktop at all
  const char* video_driver;  // SDL_VIDEODRIVER, or null
  bool copy_alone;           // run a copy of the program from a folder without the module
  const char* said;          // a phrase of the message
};

void PrintTo(const Refusal& r, std::ostream* out) {
  *out << r.name;
}

class RefusedWindow : public ::testing::TestWithParam<Refusal> {
 protected:
  TempFolder folder;

  // Runs the program with --ventana, neither input nor output a terminal;
  // its wait status, or -1 when it doesn't end within 10 s.
  int run(const std::string& binary, const Refusal& r) {
    pid_t pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_RDWR);
      int out = open((folder.path + "/salida").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int err = open((folder.path + "/errores").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(null, 0);
      dup2(out, 1);
      dup2(err, 2);
      // Under LeakSanitizer: the desktop libraries' own leaks are not ours,
      // and standard error is the program's message alone.
      std::string lsan =
          std::string("print_suppressions=0:suppressions=") + WINDOW_LSAN_SUPPRESSIONS;
      if (const char* given = std::getenv("LSAN_OPTIONS")) lsan = std::string(given) + ":" + lsan;
      setenv("LSAN_OPTIONS", lsan.c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      if (r.video_driver)
        setenv("SDL_VIDEODRIVER", r.video_driver, 1);
      else
        unsetenv("SDL_VIDEODRIVER");
      if (r.display)
        setenv("DISPLAY", r.display, 1);
      else
        unsetenv("DISPLAY");
      execl(binary.c_str(), binary.c_str(), "--ventana", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    if (pid < 0) return -1;
    if (!wait_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10000ms)) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return -1;
    }
    return status;
  }
};

TEST_P(RefusedWindow, SaysWhyInOneSpanishLineAndFails) {
  const Refusal& r = GetParam();
  std::string binary = memorilux_binary();
  if (r.copy_alone) {
    std::string copy = folder.path + "/memorilux";
    std::filesystem::copy_file(binary, copy);
    binary = copy;
  }
  const char* said = r.said;
#ifndef WINDOW_MODULE
  // Built without SDL2, the program says so wherever there is a desktop.
  if (r.display) said = "se construyó sin la ventana";
#endif
  int status = run(binary, r);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), EXIT_CANNOT_START);
  std::string errors = read_file(folder.path + "/errores");
  EXPECT_EQ(errors.rfind("memorilux: ", 0), 0u) << errors;
  EXPECT_NE(errors.find(said), std::string::npos) << errors;
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "not one line: " << errors;
  EXPECT_EQ(read_file(folder.path + "/salida"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Places, RefusedWindow,
    ::testing::Values(Refusal{"NoDesktop", nullptr, nullptr, false, "escritorio"},
                      // Video drivers that show nothing are no desktop.
                      Refusal{"DummyVideoDriverOnly", nullptr, "dummy", false, "escritorio"},
                      Refusal{"OffscreenVideoDriverOnly", nullptr, "offscreen", false,
                              "escritorio"},
                      Refusal{"NoWindowModule", ":0", nullptr, true, "no está instalada"},
                      // A display number no X server has: the window can't open.
                      Refusal{"NoServerOnTheDisplay", ":29999", nullptr, false,
                              "el escritorio gráfico no responde"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

}  // namespace
