// The page's files (platform/files.h): those served beside the page, fetched
// by the page's script. A file opens at once, and is read as its bytes
// arrive, the program waiting meanwhile with its screen shown: the server is
// asked while the program says it is reading. What the server doesn't give
// as a file reads as empty: an error, a page served in its place, a file
// longer than the page takes; what comes beyond that length, or after the
// time the page gives a file, is cut.
#include <emscripten.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdio>

#include "platform/device.h"
#include "platform/files.h"

// The handle of the file of that name beside the page.
EM_JS(int, page_file_open, (const char* name),
      { return Module.page.openFile(UTF8ToString(name)); });

// Up to size bytes of the file from where the handle stands, once they have
// arrived: how many, 0 at its end, -1 when the transfer failed.
EM_ASYNC_JS(int, page_file_read, (int handle, char* buffer, int size), {
  const bytes = await Module.page.readFile(handle, size);
  if (bytes == null) return -1;
  HEAPU8.set(bytes, buffer);
  return bytes.length;
});

EM_JS(void, page_file_close, (int handle), { Module.page.closeFile(handle); });

namespace {

int handle_of(void* cookie) {
  return static_cast<int>(reinterpret_cast<intptr_t>(cookie));
}

ssize_t read_served(void* cookie, char* buffer, size_t size) {
  return page_file_read(handle_of(cookie), buffer, static_cast<int>(size));
}

int close_served(void* cookie) {
  page_file_close(handle_of(cookie));
  return 0;
}

}  // namespace

std::FILE* open_regular_file(const char* name, const char* mode) {
  stay_responsive();
  int handle = page_file_open(name);
  cookie_io_functions_t served = {read_served, nullptr, nullptr, close_served};
  std::FILE* stream =
      fopencookie(reinterpret_cast<void*>(static_cast<intptr_t>(handle)), mode, served);
  if (!stream) page_file_close(handle);
  return stream;
}

void stay_responsive() {
  device().service();
}
