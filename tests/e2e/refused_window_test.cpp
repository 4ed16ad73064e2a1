// --ventana where no window can be had: one Spanish line on standard error,
// nothing on standard output, and the failure status, in a build with the
// window and in one without SDL2 alike. A module that is missing, damaged
// or of another version is found beside a copy of the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "support/common/shell_command.h"
#include "support/common/temp_folder.h"
#include "support/e2e/tmux_session.h"

namespace {

using namespace std::chrono_literals;

constexpr int EXIT_CANNOT_START = 1;
// The name SDL2's library is found by, whichever of its versions it is.
constexpr const char* SDL_LIBRARY_NAME = "libSDL2-2.0.so.0";

// What lies beside the program that is run.
enum class Beside {
  built,           // the built program itself, its module beside it
  nothing,         // a copy of it, with no module
  cut_short,       // a copy, with the first half of the module
  not_elf,         // a copy, with a text file in the module's place
  other_version,   // a copy, with a module of another version
  no_library,      // a copy, with a module that needs a library not installed
  broken_library,  // the same, with that library found but empty
  cut_short_sdl,   // a copy, with the module and the first half of SDL2 found first
};

struct Refusal {
  const char* name;
  const char* display;       // null: no desktop at all
  const char* video_driver;  // SDL_VIDEODRIVER, or null
  Beside beside;
  const char* said;  // a phrase of the message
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
      // The messages are checked as a UTF-8 locale writes them, accents and
      // all, whatever the caller's locale.
      setenv("LC_ALL", "C.UTF-8", 1);
      // Where the broken library is found first.
      if (r.beside == Beside::broken_library || r.beside == Beside::cut_short_sdl)
        setenv("LD_LIBRARY_PATH", folder.path.c_str(), 1);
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

  // A copy of the program in the folder, with what the case puts beside it.
  std::string copy_program(Beside beside) {
    std::string copy = folder.path + "/memorilux";
    std::filesystem::copy_file(memorilux_binary(), copy);
    std::string module = folder.path + "/memorilux-window.so";
#ifdef WINDOW_MODULE
    if (beside == Beside::cut_short) {
      std::string whole = read_file(WINDOW_MODULE);
      std::ofstream(module, std::ios::binary) << whole.substr(0, whole.size() / 2);
    } else if (beside == Beside::other_version) {
      std::filesystem::copy_file(OTHER_VERSION_WINDOW_MODULE, module);
    } else if (beside == Beside::no_library || beside == Beside::broken_library) {
      std::filesystem::copy_file(MISSING_LIBRARY_WINDOW_MODULE, module);
    }
    if (beside == Beside::broken_library) std::ofstream(folder.path + "/libmissing_library.so");
    if (beside == Beside::cut_short_sdl) {
      std::filesystem::copy_file(WINDOW_MODULE, module);
      std::string sdl = read_file(SDL_LIBRARY);
      std::ofstream(folder.path + "/" + SDL_LIBRARY_NAME, std::ios::binary)
          << sdl.substr(0, sdl.size() / 2);
    }
#endif
    if (beside == Beside::not_elf) std::ofstream(module) << "esto no es la ventana\n";
    return copy;
  }
};

TEST_P(RefusedWindow, SaysWhyInOneSpanishLineAndFails) {
  const Refusal& r = GetParam();
  bool module_case = r.beside != Beside::built && r.beside != Beside::nothing;
  const char* said = r.said;
#ifndef WINDOW_MODULE
  // Built without SDL2, the program says so wherever there is a desktop.
  if (module_case) GTEST_SKIP() << "built without the window";
  if (r.display) said = "se construyó sin la ventana";
#endif
  std::string binary = r.beside == Beside::built ? memorilux_binary() : copy_program(r.beside);
  int status = run(binary, r);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), EXIT_CANNOT_START);
  std::string errors = read_file(folder.path + "/errores");
  EXPECT_EQ(errors.rfind("memorilux: ", 0), 0u) << errors;
  EXPECT_NE(errors.find(said), std::string::npos) << errors;
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "not one line: " << errors;
  if (r.beside == Beside::cut_short_sdl) {
    EXPECT_NE(errors.find(folder.path + "/" + SDL_LIBRARY_NAME), std::string::npos)
        << "the library's path is not named: " << errors;
  } else if (module_case) {
    EXPECT_NE(errors.find(folder.path + "/memorilux-window.so"), std::string::npos)
        << "the module's path is not named: " << errors;
  }
  EXPECT_EQ(read_file(folder.path + "/salida"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Places, RefusedWindow,
    ::testing::Values(
        Refusal{"NoDesktop", nullptr, nullptr, Beside::built, "escritorio"},
        // Video drivers that show nothing are no desktop.
        Refusal{"DummyVideoDriverOnly", nullptr, "dummy", Beside::built, "escritorio"},
        Refusal{"OffscreenVideoDriverOnly", nullptr, "offscreen", Beside::built, "escritorio"},
        Refusal{"NoWindowModule", ":0", nullptr, Beside::nothing, "no está instalada"},
        Refusal{"CutShortModule", ":0", nullptr, Beside::cut_short, "dañada"},
        Refusal{"NotAModule", ":0", nullptr, Beside::not_elf, "dañada"},
        Refusal{"ModuleOfAnotherVersion", ":0", nullptr, Beside::other_version, "otra versión"},
        Refusal{"LibraryTheModuleNeedsIsMissing", ":0", nullptr, Beside::no_library,
                "falta SDL2 u otra biblioteca"},
        Refusal{"LibraryTheModuleNeedsIsBroken", ":0", nullptr, Beside::broken_library,
                "falta SDL2 u otra biblioteca"},
        // The loader would map it and fault on its first page past the end.
        Refusal{"Sdl2CutShort", ":0", nullptr, Beside::cut_short_sdl, "está dañada"},
        // A display number no X server has: the window can't open.
        Refusal{"NoServerOnTheDisplay", ":29999", nullptr, Beside::built,
                "el escritorio gráfico no responde"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

}  // namespace
