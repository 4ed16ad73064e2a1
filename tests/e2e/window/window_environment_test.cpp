// What the window's environment can't spoil: a video driver left in
// SDL_VIDEODRIVER that shows nothing doesn't hide the window from the
// desktop, and the sound library's notes never reach the standard error of
// the terminal that started it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/common/temp_folder.h"
#include "support/common/xvfb.h"
#include "support/e2e/missing_tool.h"
#include "support/e2e/window_program.h"

namespace {

using namespace std::chrono_literals;

class WindowEnvironment : public ::testing::Test {
 protected:
  Xvfb xvfb;
  TempFolder folder;
  WindowProgram game;
  std::string errors;

  void SetUp() override {
    if (!xvfb_start(xvfb, 800, 600)) END_FOR_WANT_OF_TOOL("Xvfb can't be started");
    errors = folder.path + "/errores";
  }
  void TearDown() override {
    window_program_stop(game);
    xvfb_stop(xvfb);
  }

  void close_and_expect_a_clean_end() {
    // Room for a sanitized build's leak check on two busy cores.
    int status = window_program_close_and_wait(game, 20000ms);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
};

TEST_F(WindowEnvironment, VideoDriversThatShowNothingStillOpenOnTheDesktop) {
  for (const char* driver : {"dummy", "offscreen"}) {
    SCOPED_TRACE(driver);
    ASSERT_TRUE(window_program_start(game, xvfb.display, {"--ventana"},
                                     {{"SDL_VIDEODRIVER", driver}}, errors));
    if (!window_program_find_window(game)) {
      ADD_FAILURE() << "no window on the desktop; the program said: " << read_file(errors);
      window_program_stop(game);
      continue;
    }
    close_and_expect_a_clean_end();
  }
}

// SDL's disk driver announces itself on standard error when it opens (as
// ALSA complains there of a missing card): the program's standard error
// stays empty all the same, while the tone is written.
TEST_F(WindowEnvironment, SoundLibraryNotesStayOffStandardError) {
  write_file("Memori.cnf", "Sonido S\n");
  std::string audio = folder.path + "/audio.raw";
  ASSERT_TRUE(window_program_start(
      game, xvfb.display, {"--ventana"},
      {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio.c_str()}}, errors));
  ASSERT_TRUE(window_program_find_window(game)) << read_file(errors);
  window_program_keys(game, "z");
  std::this_thread::sleep_for(800ms);
  close_and_expect_a_clean_end();
  std::string samples = read_file(audio);
  EXPECT_NE(samples.find_first_not_of('\0'), std::string::npos) << "no tone was played";
  EXPECT_EQ(read_file(errors), "");
}

}  // namespace
