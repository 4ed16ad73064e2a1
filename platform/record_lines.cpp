/*
 * Works out the bytes an append adds and cuts bytes read back into lines, without touching a file
 * itself. The splitter carries an unended line between calls, so a chunk may end anywhere. Chunks
 * go to record_lines_split in order, then record_lines_end is called once for the rest.
 */
#include "platform/record_lines.h"

#include <cstdio>
#include <cstring>

bool record_line_fits(const char* text) {
  return std::strlen(text) <= RECORD_LINE_MAX && !std::strchr(text, '\n');
}

bool record_append_path(const char* folder, const char* name, const char* header, const char* line,
                        char* path) {
  if (!record_line_fits(header) || !record_line_fits(line)) return false;
  int n = std::snprintf(path, RECORD_PATH_CAP, "%s/%s", folder, name);
  // snprintf answers the length the whole path needs, so RECORD_PATH_CAP or more means it was cut.
  return n >= 0 && static_cast<std::size_t>(n) < RECORD_PATH_CAP;
}

std::size_t record_append_bytes(int64_t size, char last, const char* header, const char* line,
                                char* out) {
  std::size_t n = 0;
  auto add = [&](const char* text, std::size_t count) {
    std::memcpy(out + n, text, count);
    n += count;
  };
  if (size == 0) {
    add(header, std::strlen(header));
    add("\n", 1);
  } else if (last != '\n') {
    add("\n", 1);
  }
  add(line, std::strlen(line));
  add("\n", 1);
  return n;
}

void record_lines_split(RecordLineSplitter& s, const char* bytes, std::size_t count,
                        RecordLineHandler on_line, void* context) {
  while (count > 0) {
    const char* end = static_cast<const char*>(std::memchr(bytes, '\n', count));
    std::size_t piece = end ? static_cast<std::size_t>(end - bytes) : count;
    std::size_t room = RECORD_LINE_MAX - s.length;
    // With 500 bytes held and a piece of 20, room is 11: 11 are kept, 9 dropped, and cut stays set
    // until the line's newline comes.
    std::size_t taken = piece < room ? piece : room;
    std::memcpy(s.line + s.length, bytes, taken);
    s.length += taken;
    s.cut = s.cut || piece > room;
    if (!end) return;
    on_line(context, s.line, s.length, !s.cut);
    s.length = 0;
    s.cut = false;
    bytes += piece + 1;
    count -= piece + 1;
  }
}

void record_lines_end(RecordLineSplitter& s, RecordLineHandler on_line, void* context) {
  if (s.length > 0 || s.cut) on_line(context, s.line, s.length, !s.cut);
  s.length = 0;
  s.cut = false;
}
