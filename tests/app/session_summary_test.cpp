// The session's counters, played through the whole program on the scripted
// device, and the line they make.
#include "app/session_summary.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/scripted/scripted_device.h"
#include "support/app/app_fixture.h"
#include "support/app/session.h"
#include "toolkit/keyboard.h"

namespace {

using Keys = std::vector<int>;

struct SummaryCase {
  const char* name;
  const char* plays;         // per play over all games: R right, W wrong, A abandon (Esc)
  std::deque<Keys> replies;  // to each prompt that waits, in order
  const char* line;
};

void PrintTo(const SummaryCase& c, std::ostream* os) {
  *os << c.name;
}

const Keys ENTER = {KEY_ENTER}, YES = {'s'}, NO = {'n'}, LEAVE = {KEY_ESC, KEY_ENTER};

// Each game is on the easiest level from the length 3: all right is 50 points
// with a last number of 7 digits, all wrong -67 with none right.
const SummaryCase SUMMARY_CASES[] = {
    {"NoGameNoLine", "", {LEAVE}, ""},
    {"AllRight",
     "RRRRRRR",
     {ENTER, ENTER, NO, LEAVE},
     "Partidas: 1. Mejor total: 50 puntos. Número más largo acertado: 7 cifras.\n"},
    {"TheBestOfTwoAndTheLongest",
     "RRRRRRRWWWWWWW",
     {ENTER, ENTER, YES, ENTER, NO, LEAVE},
     "Partidas: 2. Mejor total: 50 puntos. Número más largo acertado: 7 cifras.\n"},
    {"WorseFirstThenBetter",
     "WWWWWWWWWRRRRR",
     {ENTER, ENTER, YES, ENTER, NO, LEAVE},
     "Partidas: 2. Mejor total: -1 punto. Número más largo acertado: 5 cifras.\n"},
    {"NoneRightIsZeroDigits",
     "WWWWWWW",
     {ENTER, ENTER, NO, LEAVE},
     "Partidas: 1. Mejor total: -67 puntos. Número más largo acertado: 0 cifras.\n"},
    {"AnAbandonedGameDoesNotCount",
     "RRRRRRRRRA",
     {ENTER, ENTER, YES, ENTER, YES, LEAVE},
     "Partidas: 1. Mejor total: 50 puntos. Número más largo acertado: 7 cifras.\n"},
    {"OnlyAnAbandonedGameNoLine", "RA", {ENTER, ENTER, YES, LEAVE}, ""},
};

// Each run starts from counters at zero, as a process does.
class Summary : public AppTest, public ::testing::WithParamInterface<SummaryCase> {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    session_summary_reset();
  }
};

TEST_P(Summary, CountedOverTheWholeProgram) {
  const SummaryCase& c = GetParam();
  std::string plays = c.plays;
  std::size_t next_play = 0;
  answer_plays(plays, &next_play);
  std::deque<Keys> replies = c.replies;
  SessionResult run = run_whole_program({"memorilux"}, 0, [&] {
    if (replies.empty()) return false;
    for (int k : replies.front()) script_key(k);
    replies.pop_front();
    return true;
  });

  ASSERT_TRUE(run.ended) << run.error;
  EXPECT_EQ(next_play, plays.size());
  EXPECT_TRUE(replies.empty());
  char line[160];
  session_summary_line(session_summary, line, sizeof line);
  EXPECT_EQ(line, std::string(c.line));
}

INSTANTIATE_TEST_SUITE_P(Sessions, Summary, ::testing::ValuesIn(SUMMARY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// One point and one digit are said in the singular, any other count in the
// plural.
TEST(SummaryLine, OneIsSingularEveryOtherCountPlural) {
  struct Case {
    SessionSummary summary;
    const char* line;
  } cases[] = {
      {{1, 1, 1}, "Partidas: 1. Mejor total: 1 punto. Número más largo acertado: 1 cifra.\n"},
      {{2, -1, 2}, "Partidas: 2. Mejor total: -1 punto. Número más largo acertado: 2 cifras.\n"},
      {{1, 0, 0}, "Partidas: 1. Mejor total: 0 puntos. Número más largo acertado: 0 cifras.\n"},
      {{4, -11, 12},
       "Partidas: 4. Mejor total: -11 puntos. Número más largo acertado: 12 cifras.\n"},
  };
  for (const Case& c : cases) {
    char line[160];
    session_summary_line(c.summary, line, sizeof line);
    EXPECT_EQ(line, std::string(c.line));
  }
}

TEST(SummaryLine, AShortBufferIsCutNotOverrun) {
  char line[12] = "xxxxxxxxxxx";
  session_summary_line(SessionSummary{3, -5, 12}, line, 11);
  EXPECT_STREQ(line, "Partidas: ");
  EXPECT_EQ(line[11], '\0');
}

}  // namespace
