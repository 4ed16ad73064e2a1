// The page's record files (platform/record_file.h), kept in the browser's
// local storage for the page's site: each record is one stored text under
// its path, the same lines a file would hold. One append at a time from all
// the site's pages, under a lock of the browser's held for that append alone
// and waited for 0.1 s at most.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/record_file.h"
#include "platform/record_lines.h"

// What the page's storage answers, by name (page/record.js), is written
// into the answer given (cap bytes), which holds "done" unless it failed.

// True once the lock is held; false when it wasn't given within wait_ms.
EM_ASYNC_JS(bool, page_record_lock, (int wait_ms),
            { return await Module.page.recordLock(wait_ms); });
EM_JS(void, page_record_unlock, (), { Module.page.recordUnlock(); });

// The record's size in UTF-8 bytes, its last byte in *last; -1 with the
// storage's answer when there is no record or storage refuses.
EM_JS(double, page_record_size, (const char* path, char* last, char* answer, int cap), {
  const read = Module.page.recordText(UTF8ToString(path));
  if (read.answer) {
    stringToUTF8(read.answer, answer, cap);
    return -1;
  }
  const bytes = new TextEncoder().encode(read.text);
  if (bytes.length > 0) HEAPU8[last] = bytes[bytes.length - 1];
  return bytes.length;
});

// Adds the text at the record's end, making it where there is none.
EM_JS(void, page_record_add, (const char* path, const char* text, char* answer, int cap), {
  stringToUTF8(Module.page.recordAdd(UTF8ToString(path), UTF8ToString(text)), answer, cap);
});

// The record's first limit bytes (all of them for a negative limit) in a
// buffer of malloc's, their count in *length; null with the storage's answer
// when there is no record or storage refuses.
EM_JS(char*, page_record_text, (const char* path, double limit, int* length, char* answer, int cap),
      {
        const read = Module.page.recordText(UTF8ToString(path));
        if (read.answer) {
          stringToUTF8(read.answer, answer, cap);
          return 0;
        }
        let bytes = new TextEncoder().encode(read.text);
        if (limit >= 0 && bytes.length > limit) bytes = bytes.subarray(0, limit);
        const buffer = _web_alloc(bytes.length + 1);
        if (!buffer) {
          stringToUTF8("failed", answer, cap);
          return 0;
        }
        HEAPU8.set(bytes, buffer);
        HEAP32[length >> 2] = bytes.length;
        return buffer;
      });

namespace {

constexpr const char* STORAGE_NAME = "localStorage";
constexpr int LOCK_WAIT_MS = 100;

struct StorageAnswer {
  const char* name;
  RecordFileError error;
};

constexpr StorageAnswer STORAGE_ANSWERS[] = {
    {"done", RecordFileError::none},
    {"missing", RecordFileError::missing},        // no such record
    {"refused", RecordFileError::no_permission},  // no storage for the page, or forbidden
    {"full", RecordFileError::disk_full},         // the site's storage has no room left
};

// Any other answer is a failure.
RecordFileError error_of(const char* answer) {
  for (const StorageAnswer& a : STORAGE_ANSWERS)
    if (std::strcmp(answer, a.name) == 0) return a.error;
  return RecordFileError::failed;
}

struct Answer {
  char name[16] = "done";
  int cap = sizeof name;
};

RecordFileError append_locked(const char* path, const char* header, const char* line,
                              int64_t* size_before) {
  char last = '\n';
  Answer read;
  double size = page_record_size(path, &last, read.name, read.cap);
  RecordFileError error = error_of(read.name);
  if (error != RecordFileError::none && error != RecordFileError::missing) return error;
  int64_t had = size < 0 ? 0 : static_cast<int64_t>(size);
  char bytes[RECORD_APPEND_CAP + 1];
  std::size_t n = record_append_bytes(had, last, header, line, bytes);
  bytes[n] = '\0';
  Answer added;
  page_record_add(path, bytes, added.name, added.cap);
  error = error_of(added.name);
  if (error == RecordFileError::none && size_before) *size_before = had;
  return error;
}

}  // namespace

bool user_state_folder(char* out, std::size_t cap) {
  if (std::strlen(STORAGE_NAME) + 1 > cap) return false;
  std::strcpy(out, STORAGE_NAME);
  return true;
}

RecordFileError record_file_append(const char* folder, const char* name, const char* header,
                                   const char* line, int64_t* size_before) {
  char path[RECORD_PATH_CAP];
  if (!record_append_path(folder, name, header, line, path)) return RecordFileError::failed;
  if (!page_record_lock(LOCK_WAIT_MS)) return RecordFileError::busy;
  RecordFileError error = append_locked(path, header, line, size_before);
  page_record_unlock();
  return error;
}

RecordFileError record_file_read(const char* path, int64_t limit, RecordLineHandler on_line,
                                 void* context) {
  int length = 0;
  Answer read;
  char* text = page_record_text(path, static_cast<double>(limit), &length, read.name, read.cap);
  if (!text) return error_of(read.name);
  RecordLineSplitter splitter;
  record_lines_split(splitter, text, static_cast<std::size_t>(length), on_line, context);
  record_lines_end(splitter, on_line, context);
  std::free(text);
  return RecordFileError::none;
}
