// Record files: where they lie, appending whole lines whatever stands in the
// file's place or happens to the disk, and reading them back.
#include "platform/record_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/common/child_process.h"
#include "support/common/ci.h"
#include "support/common/environment.h"
#include "support/common/temp_folder.h"
#include "support/platform/file_error_name.h"

namespace {

// The sizes checked below rest on this length: ten characters, eleven bytes with the newline. A
// longer header changes the expected 15 in the folder test and the 12 taken from each page in the
// full-disk test.
constexpr const char* HEADER = "cuando,que";
constexpr const char* NAME = "registro.csv";

std::string error_name(FileError e) {
  return file_error_name(e);
}

// Both results are taken from the note after a failure as well as after a success; the place is
// copied into a string because the note ends with this call.
FileError append(const std::string& folder, const char* line, int64_t* size_before = nullptr,
                 std::string* place = nullptr) {
  RecordAppendNote note;
  FileError error = record_file_append(folder.c_str(), NAME, HEADER, line, &note);
  if (size_before) *size_before = note.size_before;
  if (place) *place = note.place;
  return error;
}

int mode_of(const std::string& path) {
  // A path that can't be looked at gives -1, which equals no mode and also fails a check of its
  // bits against 077, so a missing file is never taken for a private one.
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

struct ReadLine {
  std::string text;
  bool whole;
  bool operator==(const ReadLine&) const = default;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of ReadLine;
// without it a failed comparison shows raw bytes.
void PrintTo(const ReadLine& l, std::ostream* os) {
  *os << "{\"" << l.text << "\", " << (l.whole ? "whole" : "cut") << "}";
}

// The text is copied by its length, so the kept lines depend neither on a closing null nor on the
// pointer outliving the call.
void collect(void* context, const char* line, std::size_t length, bool whole) {
  static_cast<std::vector<ReadLine>*>(context)->push_back({std::string(line, length), whole});
}

// A limit of -1 reads the whole file. Lines handed over before an error are returned too, so a
// test of a refusal has to look at the error.
std::vector<ReadLine> read_lines(const std::string& path, int64_t limit = -1,
                                 FileError* error = nullptr) {
  std::vector<ReadLine> lines;
  FileError e = record_file_read(path.c_str(), limit, collect, &lines);
  if (error) *error = e;
  return lines;
}

class RecordFile : public ::testing::Test {
 protected:
  TempFolder temp;
  // The mask belongs to the whole process, so the old one is kept and put back in TearDown. With
  // 022, what the tests themselves make is not writable by others, whatever mask the runner had.
  mode_t umask_before = umask(022);  // folders made here are the user's alone
  void TearDown() override { umask(umask_before); }
  std::string folder() const { return temp.path + "/estado/memorilux"; }
  std::string file() const { return folder() + "/" + NAME; }
  // The case loops call this again on the same path: the new bytes must replace those the case
  // before left there.
  void make_record(const std::string& bytes) {
    std::filesystem::create_directories(folder());
    write_file(file(), bytes);
  }
};

}  // namespace

TEST(StateFolder, IsXdgStateHomeWhenAbsoluteElseUnderTheHomeFolder) {
  struct Case {
    const char* state;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/var/estado", "/home/ana", "/var/estado"},
      {nullptr, "/home/ana", "/home/ana/.local/state"},
      {"", "/home/ana", "/home/ana/.local/state"},
      {"estado/relativo", "/home/ana", "/home/ana/.local/state"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state ? c.state : "(unset)");
    ScopedVariable state("XDG_STATE_HOME", c.state);
    ScopedVariable home("HOME", c.home);
    char out[256];
    ASSERT_EQ(error_name(user_state_folder(out, sizeof out)), "none");
    EXPECT_STREQ(out, c.folder);
  }
  // Neither variable gives an absolute path now, so the answer has to come from elsewhere than the
  // environment.
  ScopedVariable state("XDG_STATE_HOME", nullptr);
  ScopedVariable home("HOME", "casa/relativa");
  char out[256];
  ASSERT_EQ(error_name(user_state_folder(out, sizeof out)), "none");  // the user database's home
  // The home in the database depends on who runs the test, so only the shape is checked: absolute,
  // and ending in the 13 characters of "/.local/state".
  std::string folder = out;
  EXPECT_EQ(folder.front(), '/');
  EXPECT_EQ(folder.substr(folder.size() - 13), "/.local/state");
  // Eight bytes can't hold even "/.local/state" and its closing null, so this fails whatever the
  // home is.
  char small[8];
  EXPECT_EQ(error_name(user_state_folder(small, sizeof small)), "name_too_long");
}

TEST_F(RecordFile, MakesTheMissingFoldersForTheUserAloneAndPutsTheHeaderFirst) {
  std::filesystem::create_directories(temp.path + "/estado");
  chmod((temp.path + "/estado").c_str(), 0755);
  int64_t before = -1;
  ASSERT_EQ(error_name(append(folder() + "/mas", "uno", &before)), "none");
  // The size is the one before the header too: a file this call made counts as 0, though the
  // header went in ahead of the line.
  EXPECT_EQ(before, 0);
  ASSERT_EQ(error_name(append(folder() + "/mas", "dos", &before)), "none");
  // Eleven bytes of header and four of "uno\n".
  EXPECT_EQ(before, 15);
  EXPECT_EQ(read_file(folder() + "/mas/" + NAME), "cuando,que\nuno\ndos\n");
  EXPECT_EQ(mode_of(temp.path + "/estado"), 0755) << "a folder that was there is left alone";
  EXPECT_EQ(mode_of(folder()), 0700);
  EXPECT_EQ(mode_of(folder() + "/mas"), 0700);
  EXPECT_EQ(mode_of(folder() + "/mas/" + NAME) & 077, 0);
}

TEST_F(RecordFile, AddsToWhatIsThereAndStartsANewLineAfterACutOne) {
  // An empty file gets the header as a new one does, but a file with any byte in it, even a lone
  // newline, gets none. A last line without its newline is closed first, so "vie" and "nueva"
  // don't run together; a header cut before its newline is closed the same way.
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"", "cuando,que\nnueva\n"},
      {"cuando,que\nvieja\n", "cuando,que\nvieja\nnueva\n"},
      {"cuando,que\nvie", "cuando,que\nvie\nnueva\n"},
      {"sin cabecera\n", "sin cabecera\nnueva\n"},
      {"cuando,que", "cuando,que\nnueva\n"},
      {"\n", "\nnueva\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.before)));
    make_record(c.before);
    int64_t before = -1;
    ASSERT_EQ(error_name(append(folder(), "nueva", &before)), "none");
    EXPECT_EQ(read_file(file()), c.after);
    // The newline that closes a cut line isn't counted: "cuando,que\nvie" gives 14.
    EXPECT_EQ(before, static_cast<int64_t>(std::strlen(c.before)));
  }
}

// What stands in the file's place is never opened for writing, nothing waits
// on it, and it is still there as it was.
TEST_F(RecordFile, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  std::filesystem::create_directories(folder());
  ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
  EXPECT_EQ(error_name(append(folder(), "x")), "not_regular");
  // With a reader present, a non-blocking open for writing would succeed, so the next append shows
  // that the refusal doesn't hang on the FIFO having no reader. O_NONBLOCK lets this open return
  // though nobody writes.
  int reader = open(file().c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(error_name(append(folder(), "x")), "not_regular");
  char byte;
  // A read of 0 means no bytes wait and no writer holds the FIFO open.
  EXPECT_EQ(read(reader, &byte, 1), 0) << "nothing was written to the FIFO";
  close(reader);
  FileError read_error = FileError::none;
  EXPECT_TRUE(read_lines(file(), -1, &read_error).empty());
  EXPECT_EQ(error_name(read_error), "not_regular");
  std::filesystem::remove(file());

  std::filesystem::create_directories(file());
  EXPECT_EQ(error_name(append(folder(), "x")), "not_regular");
  read_lines(file(), -1, &read_error);
  EXPECT_EQ(error_name(read_error), "not_regular");
  EXPECT_TRUE(std::filesystem::is_empty(file()));
  std::filesystem::remove(file());

  // The two calls differ here: the append refuses the link itself, while the reading follows it
  // and refuses the device it leads to.
  std::filesystem::create_symlink("/dev/null", file());
  EXPECT_EQ(error_name(append(folder(), "x")), "link");
  read_lines(file(), -1, &read_error);
  EXPECT_EQ(error_name(read_error), "not_regular");
  std::filesystem::remove(file());

  std::filesystem::remove_all(temp.path + "/estado");
  write_file(temp.path + "/estado", "un fichero donde va la carpeta\n");
  EXPECT_EQ(error_name(append(folder(), "x")), "not_a_folder");
  EXPECT_EQ(read_file(temp.path + "/estado"), "un fichero donde va la carpeta\n");
}

TEST_F(RecordFile, ALineThatIsNotOneWholeLineIsRefusedBeforeAnythingIsMade) {
  EXPECT_EQ(error_name(append(folder(), "dos\nlineas")), "failed");
  EXPECT_EQ(error_name(append(folder(), std::string(RECORD_LINE_MAX + 1, 'x').c_str())), "failed");
  // This has to come before the append below, which makes the folder.
  EXPECT_FALSE(std::filesystem::exists(temp.path + "/estado"));
  // The longest line allowed is counted without its newline: RECORD_LINE_MAX characters pass, one
  // more doesn't.
  EXPECT_EQ(error_name(append(folder(), std::string(RECORD_LINE_MAX, 'x').c_str())), "none");
}

TEST_F(RecordFile, ALockHeldElsewhereIsWaitedForBrieflyThenGivenUp) {
  make_record("cuando,que\nvieja\n");
  // An flock lock belongs to the open file, not to the process, so this second opening shuts out
  // the append though both run in one program. Closing it lets the lock go.
  int holder = open(file().c_str(), O_RDONLY);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  EXPECT_EQ(error_name(append(folder(), "nueva")), "busy");
  close(holder);
  EXPECT_EQ(read_file(file()), "cuando,que\nvieja\n");
  EXPECT_EQ(error_name(append(folder(), "nueva")), "none");
}

// Programs appending at once, to a file none of them has made yet: one
// header, every line whole, none lost, each program's lines in its order.
TEST_F(RecordFile, ProgramsAppendingAtOnceNeverMixTheirLines) {
  constexpr int PROGRAMS = 8, LINES = 250;
  EXPECT_TRUE(run_children_at_once(PROGRAMS, [&](int p) {
    int failures = 0;
    for (int i = 0; i < LINES; ++i) {
      // Each program's lines have their own length, from 40 dots for program 0 to 89 for program
      // 7, so a piece of one line inside another shows up in the dots.
      std::string line = "programa " + std::to_string(p) + " linea " + std::to_string(i) +
                         std::string(40 + p * 7, '.');
      failures += append(folder(), line.c_str()) != FileError::none;
    }
    return failures == 0;
  }));
  std::istringstream text(read_file(file()));
  std::string line;
  ASSERT_TRUE(std::getline(text, line));
  EXPECT_EQ(line, HEADER);
  int next[PROGRAMS] = {};
  int count = 0;
  while (std::getline(text, line)) {
    ++count;
    int p = -1, i = -1;
    char dots[512] = "";
    // The header was taken off above, so a second one anywhere fails to match here. The width of
    // 511 leaves room for the closing null in dots.
    ASSERT_EQ(std::sscanf(line.c_str(), "programa %d linea %d%511s", &p, &i, dots), 3) << line;
    // Checked before p is used as an index into next.
    ASSERT_TRUE(p >= 0 && p < PROGRAMS) << line;
    EXPECT_EQ(i, next[p]) << line;
    EXPECT_EQ(std::string(dots), std::string(40 + p * 7, '.')) << line;
    next[p] = i + 1;
  }
  // The running numbers can't show lines missing from a program's end; the total of 2000 does.
  EXPECT_EQ(count, PROGRAMS * LINES);
}

// A full disk: the line goes in whole or not at all, also when only part of
// it fit (that part is taken back); nothing that was there is lost.
TEST_F(RecordFile, AFullDiskLosesNothingThatWasThere) {
  const std::string mount = temp.path + "/disco";
  std::filesystem::create_directories(mount);
  constexpr std::size_t PAGE = 4096;  // what tmpfs gives a file at a time
  // A record that fills its page exactly: nothing more fits.
  const std::string earlier = "cuando,que\n" + std::string(PAGE - 12, 'x') + "\n";
  // One that ends five bytes short of its page: five bytes of a line fit.
  const std::string short_of_page = "cuando,que\n" + std::string(PAGE - 12 - 5, 'y') + "\n";
  // The mount and the filling happen in a child, which sends back what it saw as one string for
  // the parent to check.
  ChildResult run = run_in_child([&]() -> std::string {
    if (!mount_private_tmpfs(mount, 16 * PAGE)) return "skip";
    std::string record = mount + "/" + NAME;
    write_file(record, earlier);
    if (!fill_file_system(mount)) return "not filled";
    std::string answer = error_name(append(mount, "tercera")) + "|";
    answer += (read_file(record) == earlier ? "kept" : "changed") + std::string("|");
    std::filesystem::remove(mount + "/relleno");
    write_file(record, short_of_page);
    if (!fill_file_system(mount)) return "not filled";
    // "cortada\n" is eight bytes and five fit, so "corta" may reach the file before the disk is
    // full and then has to be taken back.
    answer += error_name(append(mount, "cortada")) + "|";
    std::filesystem::remove(mount + "/relleno");
    // With room again, this line must follow the old record directly: a leftover "corta" would
    // show in the tail returned below.
    answer += error_name(append(mount, "entera")) + "|";
    std::string after = read_file(record);
    if (after.compare(0, short_of_page.size(), short_of_page) != 0) return answer + "lost";
    return answer + after.substr(short_of_page.size());
  });
  ASSERT_TRUE(run.finished) << run.answer;
  if (run.answer == "skip") {
    // In CI a missing right to mount is a failure, so that the test can't drop out unnoticed.
    if (running_in_ci()) FAIL() << "no private tmpfs can be mounted here (as root it can)";
    GTEST_SKIP() << "no private tmpfs can be mounted here";
  }
  EXPECT_EQ(run.answer, "disk_full|kept|disk_full|none|entera\n");
}

// A file-size limit (ulimit -f) with room for part of the line: the signal
// it sends doesn't end the program, the write fails as on a full disk, and
// the part written is taken back. Room for nothing, or for all of it, too.
TEST_F(RecordFile, AFileSizeLimitIsAFullDiskAndLeavesNoCutLine) {
  const std::string earlier = "cuando,que\nvieja\n";
  // "nueva\n" is six bytes. Room for five is the narrow case: the whole text fits but not its
  // newline, and that still counts as a cut line.
  struct Case {
    std::size_t room;  // bytes the limit leaves after the record
    const char* answer;
    const char* added;
  } cases[] = {
      {0, "disk_full", ""},
      {3, "disk_full", ""},
      {std::strlen("nueva\n") - 1, "disk_full", ""},
      {std::strlen("nueva\n"), "none", "nueva\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    make_record(earlier);
    ChildResult run = run_in_child([&]() -> std::string {
      // The default action of this signal ends the process, so a child that finishes shows the
      // append itself copes with it, not a setting inherited from the runner.
      std::signal(SIGXFSZ, SIG_DFL);
      // The record is 17 bytes, so room for 3 sets the limit at 20. It is set in the child because
      // it would also bind the parent's later writes.
      rlimit size{earlier.size() + c.room, RLIM_INFINITY};
      if (setrlimit(RLIMIT_FSIZE, &size) != 0) return "no limit";
      return error_name(append(folder(), "nueva"));
    });
    ASSERT_TRUE(run.finished) << run.answer;
    EXPECT_EQ(run.answer, c.answer);
    EXPECT_EQ(read_file(file()), earlier + c.added);
  }
}

TEST_F(RecordFile, AReadOnlyDiskOrFolderIsRefusedAndLeftAsItWas) {
  const std::string mount = temp.path + "/disco";
  std::filesystem::create_directories(mount);
  ChildResult run = run_in_child([&]() -> std::string {
    if (!mount_private_tmpfs(mount, 64 * 1024)) return "skip";
    write_file(mount + "/" + NAME, "cuando,que\nvieja\n");
    if (!remount_read_only(mount)) return "not read-only";
    // The second append goes to a folder that doesn't exist, so it is refused at making the folder
    // rather than at opening a record.
    return error_name(append(mount, "nueva")) + " " + error_name(append(mount + "/sub", "x")) +
           " " + read_file(mount + "/" + NAME);
  });
  ASSERT_TRUE(run.finished) << run.answer;
  if (run.answer == "skip") {
    if (running_in_ci()) FAIL() << "no private tmpfs can be mounted here (as root it can)";
    GTEST_SKIP() << "no private tmpfs can be mounted here";
  }
  EXPECT_EQ(run.answer, "read_only read_only cuando,que\nvieja\n");

  // The user's rights: the user's own record and folder, that the user may
  // not write to.
  chmod(temp.path.c_str(), 0755);
  make_record("cuando,que\nvieja\n");
  chmod(file().c_str(), 0444);
  chmod(folder().c_str(), 0555);
  run = run_in_child([&]() -> std::string {
    // The places are given away while the child still has the right to do so. Owned by the user,
    // they can only be refused for their modes, not for their owner.
    for (const std::string& place : {temp.path + "/estado", folder(), file()})
      if (!give_to_ordinary_user(place)) return "not given";
    // Root passes over the permission bits, so the appends would succeed without this step.
    if (!become_ordinary_user()) return "still root";
    return error_name(append(folder(), "nueva")) + " " + error_name(append(folder() + "/sub", "x"));
  });
  // Done before the checks, which may leave the test early: a folder without write permission
  // would keep an ordinary user from clearing it away.
  chmod(folder().c_str(), 0755);
  ASSERT_TRUE(run.finished) << run.answer;
  EXPECT_EQ(run.answer, "no_permission no_permission");
  EXPECT_EQ(read_file(file()), "cuando,que\nvieja\n");
}

TEST_F(RecordFile, ReadsEachLineWithoutItsNewlineAndCutsOverlongOnes) {
  const std::string longest(RECORD_LINE_MAX, 'x');
  struct Case {
    std::string bytes;
    // Counted in bytes, not lines: 5 takes in "a\nbb\n" exactly, and 4 ends just before the second
    // newline, where "bb" still counts as whole.
    int64_t limit;
    // Only an overlong line is marked as cut: its first RECORD_LINE_MAX characters are handed
    // over, the "yy" beyond them is dropped, and the next line starts cleanly at "z". A last line
    // without its newline is whole, and a carriage return stays in the text.
    std::vector<ReadLine> lines;
  } cases[] = {
      {"a\nbb\n", -1, {{"a", true}, {"bb", true}}},
      {"a\nbb", -1, {{"a", true}, {"bb", true}}},
      {"", -1, {}},
      {"\n\n", -1, {{"", true}, {"", true}}},
      {"a\r\n", -1, {{"a\r", true}}},
      {longest + "\nz", -1, {{longest, true}, {"z", true}}},
      {longest + "yy\nz\n", -1, {{longest, false}, {"z", true}}},
      {"a\nbb\nccc\n", 5, {{"a", true}, {"bb", true}}},
      {"a\nbb\nccc\n", 4, {{"a", true}, {"bb", true}}},
      {"a\nbb\nccc\n", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes.substr(0, 20)) + " limit " +
                 std::to_string(c.limit));
    make_record(c.bytes);
    // Starts as a failure, so "none" can only come from the call.
    FileError error = FileError::failed;
    EXPECT_EQ(read_lines(file(), c.limit, &error), c.lines);
    EXPECT_EQ(error_name(error), "none");
  }
  // Lines across the reads' pieces come whole.
  std::string many;
  // About 229 KB in lines of changing length, so that pieces of a fixed size end in the middle of
  // lines.
  for (int i = 0; i < 20000; ++i) many += "linea " + std::to_string(i) + "\n";
  make_record(many);
  std::vector<ReadLine> lines = read_lines(file());
  ASSERT_EQ(lines.size(), 20000u);
  // Line and index carry the same number, so a line split or lost earlier would shift this one.
  EXPECT_EQ(lines[12345].text, "linea 12345");

  FileError error = FileError::none;
  read_lines(temp.path + "/no-existe", -1, &error);
  EXPECT_EQ(error_name(error), "missing");
}
