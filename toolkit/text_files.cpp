#include "toolkit/text_files.h"

#include <cstring>

#include "platform/cp437.h"
#include "platform/files.h"
#include "toolkit/message_lines.h"

bool critical_error_handler_installed = false;

namespace {

constexpr int LINE_BUFFER_SIZE = 512;  // one read: at most 511 characters and the terminator
constexpr const char* MODE_TEXT = "r";
constexpr const char* MODE_BINARY = "rb";
constexpr const char* EXTENSION_SEPARATOR = ".";
constexpr char COMMENT_LINE_MARK = '*';
constexpr const char* END_COMMENT_MARK = "//";
constexpr const char* COMPLAINT_START = "El fichero ";
constexpr const char* COMPLAINT_END = " no se puede leer";
constexpr const char* QUOTE = "\"";
// A long read answers signals and shows the screen at least once every this
// many pieces (32 kB at most), so it can always be interrupted at once.
constexpr uint32_t PIECES_BETWEEN_PAUSES = 64;

// Text mode: a carriage return and line feed pair arrives as a line feed, as
// it does on the system the files were first written for. When the buffer
// filled up on the carriage return, its line feed is the next character.
void drop_carriage_return(char* buffer, std::FILE* stream) {
  std::size_t n = std::strlen(buffer);
  if (n >= 2 && buffer[n - 2] == '\r' && buffer[n - 1] == '\n') {
    buffer[n - 2] = '\n';
    buffer[n - 1] = '\0';
  } else if (n == LINE_BUFFER_SIZE - 1 && buffer[n - 1] == '\r') {
    int next = std::getc(stream);
    if (next == '\n')
      buffer[n - 1] = '\0';
    else if (next != EOF)
      std::ungetc(next, stream);
  }
}

}  // namespace

// Nothing on this system stops a program to ask about a failing drive: a
// failed open simply answers an error, so there is nothing to hook.
void install_critical_error_handler() {
  critical_error_handler_installed = true;
}

OwnedTextFile text_file_open(const char* name, const char* mode) {
  install_critical_error_handler();
  OwnedTextFile file = mem_make<TextFile>();
  if (!file) return OwnedTextFile();
  // Only a regular file: a FIFO, a device or a directory could hang the
  // program or never end; like any file that cannot be read, it is refused.
  file->stream.reset(open_regular_file(name, mode));
  if (!file->stream) return OwnedTextFile();
  file->name = str_dup(name);
  file->text_mode = std::strchr(mode, 'b') == nullptr;
  return file;
}

bool text_file_close(OwnedTextFile file) {
  if (!file) return false;
  std::FILE* stream = file->stream.release();
  return stream && std::fclose(stream) == 0;
}

bool file_exists(const char* name) {
  OwnedTextFile file = text_file_open(name, MODE_TEXT);
  if (!file) return false;
  text_file_close(std::move(file));
  return true;
}

OwnedString file_name_for_display(const char* name) {
  std::size_t length = std::strlen(name);
  OwnedString shown = str_new(length);
  // Every character shown takes at least one byte of the name.
  if (shown) utf8_to_cp437_lossy(name, shown.get(), static_cast<int>(length + 1));
  return shown;
}

OwnedTextFile text_file_open_or_complain(const char* name, bool binary) {
  OwnedTextFile file = text_file_open(name, binary ? MODE_BINARY : MODE_TEXT);
  if (file) return file;
  OwnedString shown = file_name_for_display(name);
  OwnedString complaint;
  if (shown) complaint = str_concat(COMPLAINT_START, QUOTE, shown.get(), QUOTE, COMPLAINT_END);
  show_notice_space(complaint.get());
  return OwnedTextFile();
}

OwnedString text_file_read_line(TextFile* file) {
  if (!file || !file->stream) return OwnedString();
  if (++file->pieces_read % PIECES_BETWEEN_PAUSES == 0) stay_responsive();
  char buffer[LINE_BUFFER_SIZE];
  if (!std::fgets(buffer, LINE_BUFFER_SIZE, file->stream.get())) return OwnedString();
  if (file->text_mode) drop_carriage_return(buffer, file->stream.get());
  str_replace_char(buffer, '\n', '\0');
  return str_dup(buffer);
}

OwnedString make_file_name(const char* base, const char* extension) {
  return *extension ? str_concat(base, EXTENSION_SEPARATOR, extension) : str_dup(base);
}

OwnedLineReader line_reader_open(const char* name) {
  OwnedLineReader reader = mem_make<LineReader>();
  if (!reader) return reader;
  reader->file = text_file_open_or_complain(name, false);
  if (!reader->file) return OwnedLineReader();
  reader->line_count = 0;
  return reader;
}

OwnedString line_reader_next(LineReader* reader) {
  if (!reader) return OwnedString();
  for (;;) {
    OwnedString line = text_file_read_line(reader->file.get());
    if (!line) return line;
    if (reader->line_count < INT32_MAX) ++reader->line_count;
    char* text = line.get();
    if (text[0] == '\0') continue;
    int first = first_nonblank(text);
    if (first != 0 && text[first - 1] == COMMENT_LINE_MARK) continue;
    int comment = str_find(text, END_COMMENT_MARK);
    if (comment != 0) text[comment - 1] = '\0';
    if (first_nonblank(text) == 0) continue;
    trim_right(text);
    return line;
  }
}

bool line_reader_close(OwnedLineReader reader) {
  return reader && text_file_close(std::move(reader->file));
}
