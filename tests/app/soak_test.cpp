// Soak: random keys through the whole program on the scripted device. The
// program is started again whenever the keys make it leave, until the count
// of keys has been read; the leaving keys then end the last run. No run may
// fail to end or leave anything allocated, the program's own heap stays
// within a small bound all along, no file is left open, and the program keeps
// reaching key reads.
//
// The count of keys and the seed come from the environment:
//   MEMORILUX_SOAK_KEYS=1000000 MEMORILUX_SOAK_SEED=7 build/sanitize/tests/app_soak_test
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/app/app_fixture.h"
#include "support/app/session.h"
#include "support/common/temp_folder.h"
#include "toolkit/keyboard.h"
#include "toolkit/memory.h"
#include "toolkit/message_lines.h"

namespace {

constexpr long DEFAULT_KEYS = 100000;
constexpr unsigned DEFAULT_SEED = 1;

// Keys by kind, each kind drawn with its weight; an empty kind stands for any
// code from 1 to 511, extended keys included.
struct KeyKind {
  int weight;
  std::vector<int> keys;
};
const KeyKind KEY_MIX[] = {
    {20, {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}},
    {6, {'s', 'S', 'n', 'N'}},
    {10, {KEY_ENTER}},
    {6, {KEY_ESC}},
    {6, {KEY_SPACE}},
    {10, {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT}},
    {4, {KEY_HOME, KEY_END, KEY_PGUP, KEY_PGDN}},
    {4, {KEY_INS, KEY_DEL, KEY_BACKSPACE}},
    {3, {KEY_F4, KEY_F5}},
    {6, {'x', 'X', 'j', 'J', 'o', 'O', 'd', 'D'}},
    {8, {}},
};

// The question whether to leave the program is mostly answered no, so that a
// run goes on past the first Esc and Enter into the deeper screens.
const char* const LEAVE_QUESTION = "¿Quieres terminar el programa?";
const char* const AGAIN_QUESTION = "¿Quieres jugar otra partida?";
constexpr double LEAVE_CHANCE = 0.1;

// Half the numbers the game shows are typed back right, so that games go on
// to long numbers and end with their table.
constexpr double RIGHT_ANSWER_CHANCE = 0.5;

// The program's own heap between two keys: a menu, a game's strings and
// window, the editor's text, a file being read.
constexpr long LIVE_BLOCKS_BOUND = 64;
// Waits between two key reads: a number shown, tones. More means a loop.
constexpr int WAITS_WITHOUT_A_KEY = 100;

const char* const CONFIG_NAME = "Memori.cnf";
const char* const CONFIG_TEXT = "Sonido S\nDificultad Media\nVolumen 5\n";

long from_environment(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  return *end == '\0' && value > 0 ? value : fallback;
}

// The resident set size and its peak so far, in kB, from the kernel's
// account of this process.
struct Memory {
  long resident_kb = 0;
  long peak_kb = 0;
};
Memory memory_now() {
  Memory m;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) m.resident_kb = std::atol(line.c_str() + 6);
    if (line.rfind("VmHWM:", 0) == 0) m.peak_kb = std::atol(line.c_str() + 6);
  }
  return m;
}

struct Soak {
  long keys_wanted;
  std::mt19937 random;
  std::discrete_distribution<int> kind;
  long keys_read = 0;
  long numbers_shown = 0;
  long most_live_blocks = 0;
  int waits_since_key = 0;
  long games_completed = 0;
  bool again_asked = false;  // when the last key was asked for
  std::string leave_question = cp437(LEAVE_QUESTION);
  std::string again_question = cp437(AGAIN_QUESTION);

  int random_key() {
    const std::vector<int>& keys = KEY_MIX[kind(random)].keys;
    if (keys.empty()) return std::uniform_int_distribution<int>(1, KEY_CODE_MAX)(random);
    return keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(random)];
  }

  bool asking(const std::string& question) {
    return screen_text(MESSAGE_FIRST_ROW, 0, static_cast<int>(question.size())) == question;
  }

  bool on_starved() {
    if (keys_read >= keys_wanted) return false;
    if (asking(again_question) && !again_asked) ++games_completed;
    again_asked = asking(again_question);
    if (asking(leave_question) && !std::bernoulli_distribution(LEAVE_CHANCE)(random))
      script_key('n');
    else
      script_key(random_key());
    return true;
  }

  void on_read() {
    ++keys_read;
    waits_since_key = 0;
    most_live_blocks = std::max(most_live_blocks, mem_live_blocks());
  }

  void on_delay(unsigned ms) {
    if (++waits_since_key > WAITS_WITHOUT_A_KEY)
      throw ScriptExhausted("the program waits again and again without reading a key");
    std::string number = number_on_show(ms);
    if (number.empty()) return;
    ++numbers_shown;
    if (std::bernoulli_distribution(RIGHT_ANSWER_CHANCE)(random)) {
      script_text(number.c_str());
      script_key(KEY_ENTER);
    }
  }
};

std::vector<double> mix_weights() {
  std::vector<double> w;
  for (const auto& k : KEY_MIX) w.push_back(k.weight);
  return w;
}

class SoakTest : public AppTest {
 protected:
  TempFolder folder;
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_FALSE(folder.path.empty());
    write_file(CONFIG_NAME, CONFIG_TEXT);
  }
};

TEST_F(SoakTest, RandomKeysThroughTheWholeProgram) {
  const std::vector<double> weights = mix_weights();
  Soak soak{
      from_environment("MEMORILUX_SOAK_KEYS", DEFAULT_KEYS),
      std::mt19937(static_cast<unsigned>(from_environment("MEMORILUX_SOAK_SEED", DEFAULT_SEED))),
      std::discrete_distribution<int>(weights.begin(), weights.end())};
  watch_session_keys([&soak](int) { soak.on_read(); });
  scripted_on_delay([&soak](unsigned ms) { soak.on_delay(ms); });

  Memory at_start = memory_now(), halfway{};
  long files_at_start = open_file_count();
  auto started = std::chrono::steady_clock::now();
  long runs = 0;
  while (soak.keys_read < soak.keys_wanted) {
    SessionResult result = run_whole_program({"memorilux"}, DEFAULT_LEAVE_CYCLES,
                                             [&soak] { return soak.on_starved(); });
    ++runs;
    scripted_clear_tones();  // the device's record of tones, not the program's memory
    ASSERT_TRUE(result.ended) << "run " << runs << ", after " << soak.keys_read
                              << " keys: " << result.error;
    ASSERT_EQ(mem_live_blocks(), 0) << "run " << runs;
    // Only the last run needs the leaving keys: the others ended by the random ones.
    if (soak.keys_read < soak.keys_wanted) {
      ASSERT_EQ(result.leave_cycles, 0) << "run " << runs;
    }
    if (halfway.resident_kb == 0 && soak.keys_read >= soak.keys_wanted / 2) halfway = memory_now();
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  Memory at_end = memory_now();
  scripted_on_delay(nullptr);

  EXPECT_LE(soak.most_live_blocks, LIVE_BLOCKS_BOUND);
  EXPECT_EQ(open_file_count(), files_at_start);
  EXPECT_GT(soak.games_completed, 0);
  EXPECT_GT(soak.numbers_shown, 0) << "no number was seen, so none was typed back";
  std::printf(
      "%ld keys in %.1f s over %ld runs, %ld numbers shown, %ld games completed; at most %ld "
      "blocks live; resident %ld kB at the start, %ld kB halfway, %ld kB at the end (peak %ld "
      "kB)\n",
      soak.keys_read, seconds, runs, soak.numbers_shown, soak.games_completed,
      soak.most_live_blocks, at_start.resident_kb, halfway.resident_kb, at_end.resident_kb,
      at_end.peak_kb);
}

}  // namespace
