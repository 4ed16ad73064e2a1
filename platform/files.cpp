#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/device.h"
#include "platform/file_feed.h"

namespace {

bool is_regular(const struct stat& st) {
  return S_ISREG(st.st_mode);
}

FileRefusal refusal_of(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return FileRefusal::missing;
    case EACCES:
    case EPERM:
      return FileRefusal::no_permission;
    case EROFS:
      return FileRefusal::read_only;
    case ENOSPC:
    case EDQUOT:
      return FileRefusal::disk_full;
    case EISDIR:
    case ENXIO:
    case ENODEV:
      return FileRefusal::not_regular;
    default:
      return FileRefusal::other;
  }
}

int refuse(FileRefusal reason, FileRefusal* why) {
  if (why) *why = reason;
  return -1;
}

}  // namespace

// A look at the name first, so that no device is ever opened (opening some
// has effects of its own); then an open that can't wait, such as a FIFO's
// for its writer, and a look at what was opened, which is what counts.
int open_regular_descriptor(const char* name, int flags, unsigned mode, FileRefusal* why) {
  struct stat st {};
  if (stat(name, &st) != 0) {
    if (errno != ENOENT || !(flags & O_CREAT)) return refuse(refusal_of(errno), why);
  } else if (!is_regular(st)) {
    return refuse(FileRefusal::not_regular, why);
  }
  int fd = open(name, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, static_cast<mode_t>(mode));
  if (fd < 0) return refuse(refusal_of(errno), why);
  if (fstat(fd, &st) != 0 || !is_regular(st)) {
    close(fd);
    return refuse(FileRefusal::not_regular, why);
  }
  int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    close(fd);
    return refuse(FileRefusal::other, why);
  }
  if (why) *why = FileRefusal::none;
  return fd;
}

// Read through a child, which a disk that never answers may hold for good.
std::FILE* open_regular_file(const char* name, const char* mode) {
  stay_responsive();
  return file_feed_open(name, mode);
}

void stay_responsive() {
  device().service();
}
