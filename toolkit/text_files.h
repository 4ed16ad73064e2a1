// Text files: a buffered stream with its name, line-at-a-time reading, file
// names, and a reader of significant lines for configuration files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "toolkit/memory.h"
#include "toolkit/strings.h"

// Closes the stream when its owner goes away, so a TextFile released without
// text_file_close still gives its stream back.
struct StreamCloser {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using OwnedStream = std::unique_ptr<std::FILE, StreamCloser>;

struct TextFile {
  OwnedStream stream;
  OwnedString name;      // null when memory for the copy ran out
  bool text_mode;        // opened with "r": a carriage return before a line feed is dropped
  uint32_t pieces_read;  // so far; every so many the screen is shown, signals answered
};
using OwnedTextFile = Owned<TextFile>;

struct LineReader {
  OwnedTextFile file;
  int32_t line_count;  // physical lines (pieces) read so far; stops at its maximum
};
using OwnedLineReader = Owned<LineReader>;

extern bool critical_error_handler_installed;

void install_critical_error_handler();
OwnedTextFile text_file_open(const char* name, const char* mode);
bool text_file_close(OwnedTextFile file);
bool file_exists(const char* name);
OwnedTextFile text_file_open_or_complain(const char* name, bool binary);
OwnedString text_file_read_line(TextFile* file);
OwnedString make_file_name(const char* base, const char* extension);
OwnedLineReader line_reader_open(const char* name);
OwnedString line_reader_next(LineReader* reader);
// Closes the reader's file and releases the reader; true when the close was clean.
bool line_reader_close(OwnedLineReader reader);

// A file name as the system gives it (bytes, usually UTF-8) made fit for the
// screen: code page 437, with '?' for what it cannot show and for control
// characters. Null when memory runs out.
OwnedString file_name_for_display(const char* name);
