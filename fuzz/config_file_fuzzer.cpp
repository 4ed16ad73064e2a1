// A configuration file of any contents, read on the scripted device by the
// line reader alone, then by load_settings, whose notices are each answered
// with Space, then by load_settings again with memory running out at a point
// the input picks.
// Checked: each line the reader delivers fits one read, has no "//", no
// trailing white space, and is not a comment or blank line; the line count
// grows by at least one per line and stays within the file; the end stays
// the end; the settings stay in their ranges; at most one notice per physical
// line; nothing is left allocated and no file open.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/settings.h"
#include "fuzz/fuzz_check.h"
#include "platform/scripted/scripted_device.h"
#include "support/app/session.h"
#include "toolkit/memory.h"
#include "toolkit/text_files.h"
#include "toolkit/toolkit_state.h"

namespace {

constexpr uint8_t LEVEL_COUNT = 3;
constexpr std::size_t MAX_PIECE = 511;  // one read takes at most this many characters
constexpr int FAILURE_POINTS = 24;      // allocations into a reading where memory may run out

std::string folder;
std::string file_name;

void remove_file_and_folder() {
  std::remove(file_name.c_str());
  rmdir(folder.c_str());
}

bool write_input(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(file_name.c_str(), "wb");
  if (!f) return false;
  bool written = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && written;
}

bool is_white_space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool is_blank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void check_line(const char* line) {
  std::size_t length = std::strlen(line);
  FUZZ_CHECK(length <= MAX_PIECE, "line of %zu characters", length);
  FUZZ_CHECK(std::strstr(line, "//") == nullptr, "comment left in [%s]", line);
  if (length == 0) return;  // a line of form feeds or vertical tabs only
  FUZZ_CHECK(!is_white_space(static_cast<unsigned char>(line[length - 1])),
             "trailing white space in [%s]", line);
  const char* first = line;
  while (is_blank(static_cast<unsigned char>(*first))) ++first;
  FUZZ_CHECK(*first != '\0' && *first != '*', "blank or comment line [%s]", line);
}

void read_with_line_reader(size_t size) {
  OwnedLineReader reader = line_reader_open(file_name.c_str());
  FUZZ_CHECK(reader, "the file could not be opened");
  int32_t delivered = 0;
  int32_t count_before = reader->line_count;
  FUZZ_CHECK(count_before == 0, "line count %d after opening", count_before);
  while (OwnedString line = line_reader_next(reader.get())) {
    ++delivered;
    check_line(line.get());
    FUZZ_CHECK(reader->line_count >= count_before + 1, "line count %d after %d", reader->line_count,
               count_before);
    count_before = reader->line_count;
  }
  int32_t count = reader->line_count;
  FUZZ_CHECK(count >= delivered, "%d lines counted, %d delivered", count, delivered);
  FUZZ_CHECK(static_cast<size_t>(count) <= size, "%d lines in %zu bytes", count, size);
  FUZZ_CHECK((size == 0) == (count == 0), "%d lines in %zu bytes", count, size);
  FUZZ_CHECK(!line_reader_next(reader.get()) && reader->line_count == count,
             "reading went on after the end");
  FUZZ_CHECK(line_reader_close(std::move(reader)), "the file did not close cleanly");
}

// Runs load_settings; notices are answered with Space, no more of them than
// the file has physical lines (each line takes a byte at least).
void read_with_load_settings(size_t size, uint8_t start_level) {
  scripted_device_install();
  toolkit_state = ToolkitState{0, false, 0};
  difficulty = start_level;
  size_t notices = 0;
  scripted_on_starved([&] {
    if (notices > size) return false;
    ++notices;
    script_key(' ');
    return true;
  });
  try {
    load_settings(file_name.c_str());
  } catch (const ScriptExhausted& e) {
    FUZZ_CHECK(false, "more notices than lines: %s", e.what());
  }
  scripted_on_starved(nullptr);
  FUZZ_CHECK(difficulty < LEVEL_COUNT, "difficulty %d", difficulty);
}

// Nothing a reading allocated or opened may outlast it.
void check_released(long live, long files, const char* reading) {
  FUZZ_CHECK(mem_live_blocks() == live, "%s left %ld blocks allocated", reading,
             mem_live_blocks() - live);
  FUZZ_CHECK(open_file_count() == files, "%s left %ld files open", reading,
             open_file_count() - files);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/memorilux-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  folder = pattern;
  file_name = folder + "/Memori.cnf";
  std::atexit(remove_file_and_folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FUZZ_CHECK(write_input(data, size), "could not write %s", file_name.c_str());
  uint8_t pick = size > 0 ? data[size - 1] : 0;
  long live = mem_live_blocks();
  long files = open_file_count();

  scripted_device_install();
  read_with_line_reader(size);
  check_released(live, files, "the line reader");

  read_with_load_settings(size, static_cast<uint8_t>(pick % LEVEL_COUNT));
  check_released(live, files, "load_settings");

  mem_fail_at(1 + pick % FAILURE_POINTS, (pick & 0x80) != 0);
  read_with_load_settings(size, 0);
  mem_fail_never();
  check_released(live, files, "load_settings out of memory");
  return 0;
}
