#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/device.h"

namespace {

bool is_regular(const struct stat& st) {
  return S_ISREG(st.st_mode);
}

}  // namespace

// A look at the name first, so that no device is ever opened (opening some
// has effects of its own); then an open that can't wait, such as a FIFO's
// for its writer, and a look at what was opened, which is what counts.
std::FILE* open_regular_file(const char* name, const char* mode) {
  stay_responsive();
  struct stat st {};
  if (stat(name, &st) != 0 || !is_regular(st)) return nullptr;
  int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !is_regular(st) || flags < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  std::FILE* stream = fdopen(fd, mode);
  if (!stream) close(fd);
  return stream;
}

void stay_responsive() {
  device().service();
}
