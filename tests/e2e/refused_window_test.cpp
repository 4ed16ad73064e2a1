// --ventana where no window can be had: one Spanish line on standard error,
// nothing on standard output, and the failure status, in a build with the
// window and in one without SDL2 alike.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace {

constexpr int EXIT_CANNOT_START = 1;

struct Refusal {
  const char* name;
  const char* display;  // null: no desktop at all
  bool copy_alone;      // run a copy of the program from a folder without the module
  const char* said;     // a word of the message
};

void PrintTo(const Refusal& r, std::ostream* out) {
  *out << r.name;
}

class RefusedWindow : public ::testing::TestWithParam<Refusal> {
 protected:
  TempFolder folder;

  // Runs the program with --ventana, neither input nor output a terminal;
  // its exit status, or -1.
  int run(const std::string& binary, const char* display) {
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
      unsetenv("SDL_VIDEODRIVER");
      if (display)
        setenv("DISPLAY", display, 1);
      else
        unsetenv("DISPLAY");
      execl(binary.c_str(), binary.c_str(), "--ventana", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return status;
  }
};

TEST_P(RefusedWindow, SaysWhyInOneSpanishLineAndFails) {
  const Refusal& r = GetParam();
  std::string binary = memorilux_binary();
  if (r.copy_alone) {
    if (std::filesystem::exists(INSTALLED_WINDOW_MODULE))
      GTEST_SKIP() << INSTALLED_WINDOW_MODULE << " is installed";
    std::string copy = folder.path + "/memorilux";
    std::filesystem::copy_file(binary, copy);
    binary = copy;
  }
  int status = run(binary, r.display);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), EXIT_CANNOT_START);
  std::string errors = read_file(folder.path + "/errores");
  EXPECT_EQ(errors.rfind("memorilux: ", 0), 0u) << errors;
  EXPECT_NE(errors.find(r.said), std::string::npos) << errors;
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "not one line: " << errors;
  EXPECT_EQ(read_file(folder.path + "/salida"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Places, RefusedWindow,
    ::testing::Values(Refusal{"NoDesktop", nullptr, false, "escritorio"},
                      Refusal{"NoWindowModule", ":0", true, "ventana"},
                      // A display number no X server has: the window can't open.
                      Refusal{"NoServerOnTheDisplay", ":29999", false, "ventana"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

}  // namespace
