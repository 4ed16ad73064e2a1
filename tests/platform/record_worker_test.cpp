// A record's appends done by a worker: the line lands and its outcome is
// told once; what the worker learns of the lines before its own comes back;
// a worker out of time writes nothing; a reading that takes too long is
// stopped at once. (A disk that holds the worker is the end-to-end tests'.)
#include "platform/record_worker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <string>

#include "support/common/shell_command.h"
#include "support/common/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* HEADER = "cuando,que";
constexpr const char* NAME = "registro.csv";
constexpr int TIME_MS = 5000;
// Every line before the worker's: how many, and the longest.
struct Learned {
  int lines;
  int longest;
};

void learn_line(void* context, const char* line, std::size_t length, bool) {
  auto* learned = static_cast<Learned*>(context);
  ++learned->lines;
  if (static_cast<int>(length) > learned->longest) learned->longest = static_cast<int>(length);
  (void)line;
}

RecordAppendJob job(const std::string& folder, const char* line, int time_ms,
                    Learned* learned = nullptr) {
  return RecordAppendJob{folder.c_str(), NAME,           HEADER,
                         line,           time_ms,        learned ? learn_line : nullptr,
                         learned,        sizeof(Learned)};
}

// The record's folder inside the temporary one, the user's alone: the
// temporary folder's own holder (/tmp) is one others may write to.
std::string own_folder(const TempFolder& dir) {
  std::string folder = dir.path + "/estado";
  mkdir(folder.c_str(), 0700);
  return folder;
}

long ms_since(Clock::time_point start) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

TEST(RecordWorker, TheLineLandsAndItsOutcomeIsToldOnce) {
  TempFolder dir;
  std::string folder = dir.path + "/estado";
  ASSERT_TRUE(record_append_start(job(folder, "1,uno", TIME_MS)));
  RecordAppendOutcome first = record_append_outcome(TIME_MS);
  EXPECT_EQ(first.state, RecordAppendState::done);
  EXPECT_EQ(first.error, FileError::none);
  EXPECT_EQ(first.note.size_before, 0);
  EXPECT_EQ(record_append_outcome(TIME_MS).state, RecordAppendState::none);
  ASSERT_TRUE(record_append_start(job(folder, "2,dos", TIME_MS)));
  RecordAppendOutcome second = record_append_outcome(TIME_MS);
  EXPECT_EQ(second.state, RecordAppendState::done);
  EXPECT_EQ(second.note.size_before, 17);  // "cuando,que\n1,uno\n"
  EXPECT_EQ(read_file(folder + "/" + NAME), "cuando,que\n1,uno\n2,dos\n");
  EXPECT_EQ(record_learning(0, false), RecordLearning::none);  // none was asked for
}

TEST(RecordWorker, TheLinesBeforeItsOwnAreLearnedAndComeBack) {
  TempFolder dir;
  std::string folder = own_folder(dir);
  write_file(folder + "/" + NAME, "cuando,que\n1,uno\n22,veintidos\n");
  Learned learned{0, 0};
  ASSERT_TRUE(record_append_start(job(folder, "3,tres", TIME_MS, &learned)));
  EXPECT_EQ(record_append_outcome(TIME_MS).state, RecordAppendState::done);
  EXPECT_EQ(record_learning(TIME_MS, false), RecordLearning::learned);
  EXPECT_EQ(learned.lines, 3);  // its own line is not among them
  EXPECT_EQ(learned.longest, 12);
  EXPECT_EQ(record_learning(0, false), RecordLearning::none);
}

// Its time out before it began: nothing is made, nothing written, and the
// next worker starts.
TEST(RecordWorker, AWorkerOutOfTimeWritesNothing) {
  TempFolder dir;
  std::string folder = dir.path + "/estado";
  ASSERT_TRUE(record_append_start(job(folder, "1,uno", 0)));
  EXPECT_EQ(record_append_outcome(TIME_MS).state, RecordAppendState::timed_out);
  struct stat st {};
  EXPECT_NE(stat(folder.c_str(), &st), 0);
  ASSERT_TRUE(record_append_start(job(folder, "2,dos", TIME_MS)));
  EXPECT_EQ(record_append_outcome(TIME_MS).state, RecordAppendState::done);
  EXPECT_EQ(read_file(folder + "/" + NAME), "cuando,que\n2,dos\n");
}

// A sparse record of a terabyte: the line lands at once, the learning reads
// on, and giving it up stops it at once.
TEST(RecordWorker, AReadingThatTakesTooLongIsStoppedAtOnce) {
  TempFolder dir;
  std::string folder = own_folder(dir);
  std::string record = folder + "/" + NAME;
  shell_output("truncate -s 1T " + record);
  struct stat st {};
  if (stat(record.c_str(), &st) != 0 || st.st_size != 1099511627776)
    GTEST_SKIP() << "the temporary folder takes no sparse file of 1 TB";
  Learned learned{0, 0};
  Clock::time_point start = Clock::now();
  ASSERT_TRUE(record_append_start(job(folder, "1,uno", TIME_MS, &learned)));
  RecordAppendOutcome outcome = record_append_outcome(TIME_MS);
  EXPECT_EQ(outcome.state, RecordAppendState::done);
  EXPECT_EQ(outcome.note.size_before, 1099511627776);
  EXPECT_EQ(record_learning(100, false), RecordLearning::reading);
  EXPECT_EQ(record_learning(0, true), RecordLearning::none);
  EXPECT_LT(ms_since(start), 2000);
  EXPECT_EQ(shell_output("tail -c 7 " + record), "\n1,uno\n");
}

}  // namespace
