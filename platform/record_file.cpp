/*
 * Finds the user's state folder, and adds lines to record files and reads them back. An append
 * builds the path, makes the folders, opens the file and, under a lock, looks at its size and last
 * byte, from which record_append_bytes works out what to write. A read passes chunks through a
 * splitter, which keeps an unended line from one chunk to the next. Failures come back as a
 * RecordFileError, whether they began as an errno or as the open's FileRefusal.
 */
#include "platform/record_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/files.h"
#include "platform/record_lines.h"

namespace {

constexpr const char* STATE_HOME_VARIABLE = "XDG_STATE_HOME";
constexpr const char* HOME_VARIABLE = "HOME";
constexpr const char* STATE_UNDER_HOME = "/.local/state";
constexpr mode_t FOLDER_MODE = 0700;
constexpr mode_t FILE_MODE = 0600;
constexpr std::size_t PASSWD_BUFFER = 4096;

// The lock is held only for one write, so a wait means another program is
// stuck: give up after this long rather than keep the player waiting.
constexpr long LOCK_WAIT_MS = 100;
constexpr long LOCK_RETRY_NS = 2'000'000;
constexpr long NS_PER_MS = 1'000'000;

constexpr std::size_t READ_CHUNK = 64 * 1024;

bool is_absolute(const char* path) {
  return path && path[0] == '/';
}

bool copy_text(char* out, std::size_t cap, const char* a, const char* b) {
  std::size_t na = std::strlen(a), nb = std::strlen(b);
  if (na + nb + 1 > cap) return false;
  std::memcpy(out, a, na);
  std::memcpy(out + na, b, nb + 1);
  return true;
}

RecordFileError error_of(FileRefusal refusal) {
  switch (refusal) {
    case FileRefusal::none:
      return RecordFileError::none;
    case FileRefusal::missing:
      return RecordFileError::missing;
    case FileRefusal::not_regular:
      return RecordFileError::not_regular;
    case FileRefusal::no_permission:
      return RecordFileError::no_permission;
    case FileRefusal::read_only:
      return RecordFileError::read_only;
    case FileRefusal::disk_full:
      return RecordFileError::disk_full;
    case FileRefusal::other:
      break;
  }
  return RecordFileError::failed;
}

RecordFileError error_of_errno(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return RecordFileError::disk_full;
    case EACCES:
    case EPERM:
      return RecordFileError::no_permission;
    case EROFS:
      return RecordFileError::read_only;
    case ENOTDIR:
    case EEXIST:
      return RecordFileError::not_a_folder;
    default:
      return RecordFileError::failed;
  }
}

bool is_folder(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes each missing folder of the path, from the top down.
RecordFileError make_folders(const char* folder) {
  if (is_folder(folder)) return RecordFileError::none;
  char path[RECORD_PATH_CAP];
  if (!copy_text(path, sizeof path, folder, "")) return RecordFileError::failed;
  std::size_t n = std::strlen(path);
  // Starting at 1 keeps the leading slash from being cut to an empty path, and going on to n takes
  // in the last folder: "/a/b" makes "/a" at 2 and "/a/b" at 4.
  for (std::size_t i = 1; i <= n; ++i) {
    if (path[i] != '/' && path[i] != '\0') continue;
    char kept = path[i];
    path[i] = '\0';
    // EEXIST is no failure: the folder may stand already, or another program just made it. The
    // check that follows tells a folder from something else of that name.
    if (mkdir(path, FOLDER_MODE) != 0 && errno != EEXIST) return error_of_errno(errno);
    if (!is_folder(path)) return RecordFileError::not_a_folder;
    path[i] = kept;
  }
  return RecordFileError::none;
}

bool lock_briefly(int fd) {
  // A held lock is tried again after each 2 ms pause: 50 pauses reach the 100 ms, so the 51st try
  // is the last. A try stopped by a signal counts too.
  for (long waited_ns = 0;; waited_ns += LOCK_RETRY_NS) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (waited_ns >= LOCK_WAIT_MS * NS_PER_MS) return false;
    timespec pause{0, LOCK_RETRY_NS};
    nanosleep(&pause, nullptr);
  }
}

RecordFileError write_all(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return error_of_errno(errno);
    if (written == 0) return RecordFileError::disk_full;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return RecordFileError::none;
}

// Appends under the lock on an open file.
RecordFileError append_locked(int fd, const char* header, const char* line, int64_t* size_before) {
  if (!lock_briefly(fd)) return RecordFileError::busy;
  struct stat st {};
  // The size and last byte are read under the lock, so that no other program appending this way
  // can add to the file between the look and the write.
  if (fstat(fd, &st) != 0) return RecordFileError::failed;
  char last = '\n';
  if (st.st_size > 0 && pread(fd, &last, 1, st.st_size - 1) != 1) return RecordFileError::failed;
  char bytes[RECORD_APPEND_CAP];
  std::size_t length = record_append_bytes(st.st_size, last, header, line, bytes);
  // Set before the write, so the caller has the size even when the write fails; it stays untouched
  // when the lock or the look at the file fails.
  if (size_before) *size_before = st.st_size;
  return write_all(fd, bytes, length);
}

}  // namespace

bool user_state_folder(char* out, std::size_t cap) {
  const char* state = std::getenv(STATE_HOME_VARIABLE);
  // A relative value is passed over as if unset, but an absolute one too long for cap gives false
  // with no try of the next place.
  if (is_absolute(state)) return copy_text(out, cap, state, "");
  const char* home = std::getenv(HOME_VARIABLE);
  if (is_absolute(home)) return copy_text(out, cap, home, STATE_UNDER_HOME);
  passwd entry{};
  passwd* found = nullptr;
  char buffer[PASSWD_BUFFER];
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) != 0 || !found ||
      !is_absolute(found->pw_dir))
    return false;
  return copy_text(out, cap, found->pw_dir, STATE_UNDER_HOME);
}

RecordFileError record_file_append(const char* folder, const char* name, const char* header,
                                   const char* line, int64_t* size_before) {
  char path[RECORD_PATH_CAP];
  // Checked before anything is made, so a line that doesn't fit leaves no new folder or file, and
  // append_locked's buffer has room for both texts.
  if (!record_append_path(folder, name, header, line, path)) return RecordFileError::failed;
  RecordFileError made = make_folders(folder);
  if (made != RecordFileError::none) return made;
  FileRefusal refusal = FileRefusal::none;
  // Reading is needed as well as appending, because append_locked looks at the last byte.
  int fd = open_regular_descriptor(path, O_RDWR | O_APPEND | O_CREAT, FILE_MODE, &refusal);
  if (fd < 0) return error_of(refusal);
  RecordFileError result = append_locked(fd, header, line, size_before);
  // Closing lets the lock go; a failure here is a write that did not land.
  if (close(fd) != 0 && result == RecordFileError::none) result = error_of_errno(errno);
  return result;
}

RecordFileError record_file_read(const char* path, int64_t limit, RecordLineHandler on_line,
                                 void* context) {
  FileRefusal refusal = FileRefusal::none;
  int fd = open_regular_descriptor(path, O_RDONLY, 0, &refusal);
  if (fd < 0) return error_of(refusal);
  char chunk[READ_CHUNK];
  RecordLineSplitter splitter;
  RecordFileError result = RecordFileError::none;
  // No limit becomes the largest count. A limit of 100000 asks for 65536 bytes and, when they all
  // come, for 34464 next.
  uint64_t left = limit < 0 ? UINT64_MAX : static_cast<uint64_t>(limit);
  while (left > 0) {
    std::size_t asked = left < READ_CHUNK ? static_cast<std::size_t>(left) : READ_CHUNK;
    ssize_t got = read(fd, chunk, asked);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) result = RecordFileError::failed;
    if (got <= 0) break;
    record_lines_split(splitter, chunk, static_cast<std::size_t>(got), on_line, context);
    left -= static_cast<uint64_t>(got);
  }
  // After a failed read the unended rest is not handed over. A limit inside a line ends the record
  // there, and the part before it counts as the last line.
  if (result == RecordFileError::none) record_lines_end(splitter, on_line, context);
  close(fd);
  return result;
}
