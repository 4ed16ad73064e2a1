// The lines of a record file, wherever it is kept (a file, the page's local
// storage): what one append adds to it, and its lines read back.
#pragma once

#include <cstddef>
#include <cstdint>

// The longest line a record file takes, without its newline.
inline constexpr std::size_t RECORD_LINE_MAX = 511;

// Room for what one append adds: the header, a newline for a cut last line,
// the line, and their newlines.
inline constexpr std::size_t RECORD_APPEND_CAP = 2 * (RECORD_LINE_MAX + 1) + 1;

// Room for a record's path.
inline constexpr std::size_t RECORD_PATH_CAP = 4096;

// The text fits on one line of a record: no newline, at most RECORD_LINE_MAX
// bytes.
bool record_line_fits(const char* text);

// Where an append of header and line goes: the record name in folder, in
// path (room for RECORD_PATH_CAP). False when either doesn't fit on a line
// of its own or the path doesn't fit.
bool record_append_path(const char* folder, const char* name, const char* header, const char* line,
                        char* path);

// What appending line adds to a record of size bytes whose last byte is last:
// the header first when the record is empty, a newline first when its last
// line was cut, then the line and its newline. Stores it in out (room for
// RECORD_APPEND_CAP) and answers its length.
std::size_t record_append_bytes(int64_t size, char last, const char* header, const char* line,
                                char* out);

// Called for each line of a record, in order, without its newline (the last
// one also when it has none). A line longer than RECORD_LINE_MAX comes cut to
// that length, with whole false.
using RecordLineHandler = void (*)(void* context, const char* line, std::size_t length, bool whole);

// The line being read back: its bytes so far, and whether some did not fit.
struct RecordLineSplitter {
  char line[RECORD_LINE_MAX + 1];
  std::size_t length = 0;
  bool cut = false;
};

// Hands over each line that ends in the bytes, and keeps the unended rest.
void record_lines_split(RecordLineSplitter& s, const char* bytes, std::size_t count,
                        RecordLineHandler on_line, void* context);
// The record ended: hands over its last line when it has no newline.
void record_lines_end(RecordLineSplitter& s, RecordLineHandler on_line, void* context);
