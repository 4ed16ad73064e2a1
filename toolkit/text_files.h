// Text files: a buffered stream with its name, line-at-a-time reading, file
// names, and a reader of significant lines for configuration files.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/memory.h"
#include "toolkit/strings.h"

struct TextFile {
  std::FILE* stream;
  OwnedString name;  // null when memory for the copy ran out
};
using OwnedTextFile = Owned<TextFile>;

struct LineReader {
  OwnedTextFile file;
  int16_t line_count;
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
bool line_reader_close(OwnedLineReader reader);
