#include "platform/files.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/device.h"

namespace {

int refuse(FileError reason, FileError* why) {
  if (why) *why = reason;
  return -1;
}

}  // namespace

FileError file_error_of(int error) {
  switch (error) {
    case 0:
      return FileError::none;
    case ENOENT:
      return FileError::missing;
    case ENOTDIR:
      return FileError::not_a_folder;
    case ENAMETOOLONG:
      return FileError::name_too_long;
    case ELOOP:
      return FileError::link;
    case EACCES:
    case EPERM:
      return FileError::no_permission;
    case EROFS:
      return FileError::read_only;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FileError::disk_full;
    case EISDIR:
    case ENXIO:
    case ENODEV:
      return FileError::not_regular;
    case EWOULDBLOCK:
      return FileError::busy;
    case ENOLCK:
      return FileError::no_locks;
    default:
      return FileError::failed;
  }
}

bool is_regular_file_of_a_disk(int fd, const struct stat& status) {
  if (!S_ISREG(status.st_mode)) return false;
  struct statfs disk {};
  if (fstatfs(fd, &disk) != 0) return false;
  return disk.f_type != PROC_SUPER_MAGIC && disk.f_type != SYSFS_MAGIC;
}

// A look at the name first, so that no device is ever opened (opening some
// has effects of its own); then an open that can't wait, such as a FIFO's
// for its writer, and a look at what was opened, which is what counts.
int open_regular_descriptor(const char* name, int flags, unsigned mode, FileError* why) {
  struct stat st {};
  if (stat(name, &st) != 0) {
    if (errno != ENOENT || !(flags & O_CREAT)) return refuse(file_error_of(errno), why);
  } else if (!S_ISREG(st.st_mode)) {
    return refuse(FileError::not_regular, why);
  }
  int fd = open(name, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, static_cast<mode_t>(mode));
  if (fd < 0) return refuse(file_error_of(errno), why);
  if (fstat(fd, &st) != 0 || !is_regular_file_of_a_disk(fd, st)) {
    close(fd);
    return refuse(FileError::not_regular, why);
  }
  int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    close(fd);
    return refuse(FileError::failed, why);
  }
  if (why) *why = FileError::none;
  return fd;
}

void stay_responsive() {
  device().service();
}
