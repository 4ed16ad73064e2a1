// The page's record files (platform/record_file.h), kept in the browser's
// storage for the page's site (page/record.js): each record is one text
// under its path, the same lines a file would hold. An append is one
// transaction of the browser's, which reads the record and adds to it at
// once, so pages appending together all keep their lines. A record is read
// in pieces of a buffer of its own, so that one of any size is read whole
// without the program's memory holding it.
#include <emscripten.h>

#include <cstdint>
#include <cstring>

#include "platform/record_file.h"
#include "platform/record_lines.h"

// What the page's storage answers, by name (page/record.js), is written into
// the answer given (cap bytes), which holds "done" unless it failed.

// Appends to the record the text for it: for_empty when it is new or empty,
// for_whole when it ends with a newline, for_cut when its last line was
// cut; *size_before gets the size it had.
EM_ASYNC_JS(void, page_record_append,
            (const char* path, const char* for_empty, const char* for_whole, const char* for_cut,
             double* size_before, char* answer, int cap),
            {
              const added = await Module.page.recordAppend(UTF8ToString(path), {
                empty : UTF8ToString(for_empty),
                whole : UTF8ToString(for_whole),
                cut : UTF8ToString(for_cut)
              });
              stringToUTF8(added.answer, answer, cap);
              if (added.answer == "done") HEAPF64[size_before >> 3] = added.sizeBefore;
            });

// Starts reading the record: its size in UTF-8 bytes, or -1 with the
// storage's answer when there is no record or storage refuses.
EM_JS(double, page_record_open, (const char* path, char* answer, int cap), {
  const read = Module.page.recordRead(UTF8ToString(path));
  if (read.answer) {
    stringToUTF8(read.answer, answer, cap);
    return -1;
  }
  return read.size;
});

// Up to size bytes of the record open from offset into buffer: how many.
EM_JS(int, page_record_piece, (double offset, char* buffer, int size), {
  const piece = Module.page.recordPiece(offset, size);
  HEAPU8.set(piece, buffer);
  return piece.length;
});

EM_JS(void, page_record_close, (), { Module.page.recordClose(); });

namespace {

constexpr const char* STORAGE_NAME = "localStorage";
constexpr std::size_t PIECE_BYTES = 64 * 1024;

struct StorageAnswer {
  const char* name;
  FileError error;
};

constexpr StorageAnswer STORAGE_ANSWERS[] = {
    {"done", FileError::none},
    {"missing", FileError::missing},        // no such record
    {"refused", FileError::no_permission},  // no storage for the page, or forbidden
    {"full", FileError::disk_full},         // the site's storage has no room left
};

// Any other answer is a failure.
FileError error_of(const char* answer) {
  for (const StorageAnswer& a : STORAGE_ANSWERS)
    if (std::strcmp(answer, a.name) == 0) return a.error;
  return FileError::failed;
}

struct Answer {
  char name[16] = "done";
  int cap = sizeof name;
};

char piece[PIECE_BYTES];

}  // namespace

FileError user_state_folder(char* out, std::size_t cap) {
  if (std::strlen(STORAGE_NAME) + 1 > cap) return FileError::name_too_long;
  std::strcpy(out, STORAGE_NAME);
  return FileError::none;
}

FileError record_file_append(const char* folder, const char* name, const char* header,
                             const char* line, RecordAppendNote* note) {
  char path[RECORD_PATH_CAP];
  if (!record_append_path(folder, name, header, line, path)) return FileError::failed;
  char for_empty[RECORD_APPEND_CAP + 1], for_whole[RECORD_APPEND_CAP + 1],
      for_cut[RECORD_APPEND_CAP + 1];
  for_empty[record_append_bytes(0, '\n', header, line, for_empty)] = '\0';
  for_whole[record_append_bytes(1, '\n', header, line, for_whole)] = '\0';
  for_cut[record_append_bytes(1, '\0', header, line, for_cut)] = '\0';
  double before = 0;
  Answer added;
  page_record_append(path, for_empty, for_whole, for_cut, &before, added.name, added.cap);
  FileError error = error_of(added.name);
  if (error == FileError::none && note) note->size_before = static_cast<int64_t>(before);
  return error;
}

FileError record_file_read(const char* path, int64_t limit, RecordLineHandler on_line,
                           void* context) {
  Answer read;
  double size = page_record_open(path, read.name, read.cap);
  if (size < 0) return error_of(read.name);
  if (limit >= 0 && static_cast<double>(limit) < size) size = static_cast<double>(limit);
  RecordLineSplitter splitter;
  for (double at = 0; at < size;) {
    double left = size - at;
    int want = left < PIECE_BYTES ? static_cast<int>(left) : static_cast<int>(PIECE_BYTES);
    int got = page_record_piece(at, piece, want);
    if (got <= 0) break;
    record_lines_split(splitter, piece, static_cast<std::size_t>(got), on_line, context);
    at += got;
  }
  page_record_close();
  record_lines_end(splitter, on_line, context);
  return FileError::none;
}
