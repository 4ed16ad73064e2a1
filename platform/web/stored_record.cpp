// The page's record files (platform/record_file.h), kept in the browser's
// local storage for the page's site: each record is one stored text under
// its path, the same lines a file would hold. One append at a time from all
// the site's pages, under a lock of the browser's held for that append alone
// and waited for 0.1 s at most.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>

#include "platform/record_file.h"
#include "platform/record_lines.h"

// The page's answers about its storage (page.js: storage).
enum StorageAnswer : int {
  STORAGE_DONE = 0,
  STORAGE_MISSING = 1,  // no such record
  STORAGE_REFUSED = 2,  // the browser keeps no storage for the page, or forbids it
  STORAGE_FULL = 3,     // the site's storage has no room left
  STORAGE_FAILED = 4,
};

// True once the lock is held; false when it wasn't given within wait_ms.
EM_ASYNC_JS(bool, page_record_lock, (int wait_ms),
            { return await Module.page.recordLock(wait_ms); });
EM_JS(void, page_record_unlock, (), { Module.page.recordUnlock(); });

// The record's size in UTF-8 bytes, its last byte in *last; or minus the
// storage's answer when there is no record or storage refuses.
EM_JS(double, page_record_size, (const char* path, char* last), {
  const text = Module.page.recordText(UTF8ToString(path));
  if (typeof text == "number") return -text;
  const bytes = new TextEncoder().encode(text);
  if (bytes.length > 0) HEAPU8[last] = bytes[bytes.length - 1];
  return bytes.length;
});

// Adds the text at the record's end, making it where there is none.
EM_JS(int, page_record_add, (const char* path, const char* text),
      { return Module.page.recordAdd(UTF8ToString(path), UTF8ToString(text)); });

// The record's first limit bytes (all of them for a negative limit) in a
// buffer of malloc's, their count in *length; null with the storage's answer
// in *length when there is no record or storage refuses.
EM_JS(char*, page_record_text, (const char* path, double limit, int* length), {
  const text = Module.page.recordText(UTF8ToString(path));
  if (typeof text == "number") {
    HEAP32[length >> 2] = text;
    return 0;
  }
  let bytes = new TextEncoder().encode(text);
  if (limit >= 0 && bytes.length > limit) bytes = bytes.subarray(0, limit);
  const buffer = _malloc(bytes.length + 1);
  if (!buffer) {
    HEAP32[length >> 2] = Module.page.storage.failed;
    return 0;
  }
  HEAPU8.set(bytes, buffer);
  HEAP32[length >> 2] = bytes.length;
  return buffer;
});

namespace {

constexpr const char* STORAGE_NAME = "localStorage";
constexpr int LOCK_WAIT_MS = 100;

FileError error_of(int answer) {
  switch (answer) {
    case STORAGE_DONE:
      return FileError::none;
    case STORAGE_MISSING:
      return FileError::missing;
    case STORAGE_REFUSED:
      return FileError::no_permission;
    case STORAGE_FULL:
      return FileError::disk_full;
    default:
      return FileError::failed;
  }
}

FileError append_locked(const char* path, const char* header, const char* line,
                        RecordAppendNote* note) {
  char last = '\n';
  double size = page_record_size(path, &last);
  if (size < 0 && size != -STORAGE_MISSING) return error_of(static_cast<int>(-size));
  int64_t had = size < 0 ? 0 : static_cast<int64_t>(size);
  char bytes[RECORD_APPEND_CAP + 1];
  std::size_t n = record_append_bytes(had, last, header, line, bytes);
  bytes[n] = '\0';
  FileError error = error_of(page_record_add(path, bytes));
  if (error == FileError::none && note) note->size_before = had;
  return error;
}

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
  if (!page_record_lock(LOCK_WAIT_MS)) return FileError::busy;
  FileError error = append_locked(path, header, line, note);
  page_record_unlock();
  return error;
}

FileError record_file_read(const char* path, int64_t limit, RecordLineHandler on_line,
                           void* context) {
  int length = 0;
  char* text = page_record_text(path, static_cast<double>(limit), &length);
  if (!text) return error_of(length);
  RecordLineSplitter splitter;
  record_lines_split(splitter, text, static_cast<std::size_t>(length), on_line, context);
  record_lines_end(splitter, on_line, context);
  std::free(text);
  return FileError::none;
}
