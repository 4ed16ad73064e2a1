// The terminal edition's tones: through the sound card in a local session
// (here SDL's disk audio driver stands in for the card), the bell over SSH;
// what the sound library says never reaches the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/common/contract.h"
#include "support/common/temp_folder.h"
#include "support/e2e/disk_audio.h"
#include "support/e2e/tmux_session.h"

namespace {

using namespace std::chrono_literals;

// What SDL's disk driver writes on standard error when it opens.
constexpr const char* SOUND_LIBRARY_NOTE = "disk i/o audio driver";

class TerminalSound : public ::testing::TestWithParam<bool> {
 protected:
  TmuxSession tmux;
  std::string folder;

  void SetUp() override {
    ASSERT_TRUE(tmux_start(tmux));
    folder = tmux.socket.substr(0, tmux.socket.rfind('/'));
  }
  void TearDown() override { tmux_stop(tmux); }
};

// With sound on, a refused key in the main bar: its tone on the card in a
// local session, at its pitch and for its length; none (the bell instead)
// over SSH.
TEST_P(TerminalSound, RefusedKeyPlaysOnTheCardOnlyInALocalSession) {
  bool over_ssh = GetParam();
  std::ofstream(folder + "/Memori.cnf") << "Sonido S\n";
  std::string audio = folder + "/audio.raw";
  std::string ssh = over_ssh ? "SSH_CONNECTION='10.0.0.1 5000 10.0.0.2 22' " : "";
  tmux_run(tmux, "cd " + folder + " && " + ssh + "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + audio +
                     " " + memorilux_binary());
  ASSERT_TRUE(tmux_wait_row(tmux, 2, "Salida"));
  tmux_type(tmux, "z");
  std::this_thread::sleep_for(700ms);
  // The disk driver announces itself on standard error: not on the screen.
  EXPECT_FALSE(tmux_wait_for(tmux, SOUND_LIBRARY_NOTE, 0ms));
  tmux_type(tmux, "Ss");  // Salida, and yes to leaving
  ASSERT_TRUE(tmux_wait_gone(tmux, "Salida"));
  std::this_thread::sleep_for(300ms);  // nor on the shell's screen after it
  EXPECT_FALSE(tmux_wait_for(tmux, SOUND_LIBRARY_NOTE, 0ms));
  std::vector<int16_t> samples = disk_audio_samples(audio);
  if (over_ssh)
    EXPECT_EQ(sound_in(samples).length, 0u);
  else
    EXPECT_TRUE(holds_one_tone(samples, contract::REFUSED_TONE));
}

// A system SDL2 cut short (a damaged install): the sound card is refused,
// the bell rings for the tone, and the game goes on where it used to end by
// SIGBUS.
TEST(TerminalSoundWithADamagedLibrary, TheGameGoesOnWithTheBell) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux_start(tmux));
  std::string folder = tmux.socket.substr(0, tmux.socket.rfind('/'));
  std::string module =
      memorilux_binary().substr(0, memorilux_binary().rfind('/')) + "/memorilux-window.so";
  std::string sdl =
      shell_output("ldd " + shell_quote(module) + " | awk '/libSDL2/ {print $3}' | tr -d '\\n'");
  std::string whole = read_file(sdl);
  ASSERT_FALSE(whole.empty()) << "no SDL2 found for the module " << module;
  std::ofstream(folder + "/libSDL2-2.0.so.0", std::ios::binary)
      << whole.substr(0, whole.size() / 2);
  std::ofstream(folder + "/Memori.cnf") << "Sonido S\n";
  tmux_run(tmux, "cd " + folder + " && LD_LIBRARY_PATH=" + folder + " SDL_AUDIODRIVER=disk " +
                     memorilux_binary() + "; echo \"estado=$?\"");
  ASSERT_TRUE(tmux_wait_row(tmux, 2, "Salida"));
  tmux_type(tmux, "z");
  std::this_thread::sleep_for(700ms);
  EXPECT_FALSE(tmux_wait_for(tmux, "estado=1", 0ms)) << "the game ended at the tone";
  tmux_type(tmux, "Ss");
  EXPECT_TRUE(tmux_wait_for(tmux, "estado=0"));
  tmux_stop(tmux);
}

INSTANTIATE_TEST_SUITE_P(Sessions, TerminalSound, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OverSsh" : "Local"; });

}  // namespace
