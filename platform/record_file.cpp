#include "platform/record_file.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr const char* STATE_HOME_VARIABLE = "XDG_STATE_HOME";
constexpr const char* HOME_VARIABLE = "HOME";
constexpr const char* STATE_UNDER_HOME = "/.local/state";
constexpr mode_t FOLDER_MODE = 0700;
constexpr mode_t FILE_MODE = 0600;
constexpr std::size_t PASSWD_BUFFER = 4096;
constexpr std::size_t NAME_CAP = 256;  // a name in a folder, with its terminator

constexpr int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr int RECORD_FLAGS =
    O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// The lock is held only for one write, so a wait means another program is
// stuck: give up after this long rather than keep the player waiting.
constexpr long LOCK_WAIT_MS = 100;
constexpr long LOCK_RETRY_NS = 2'000'000;
constexpr long NS_PER_MS = 1'000'000;

constexpr std::size_t READ_CHUNK = 64 * 1024;

bool is_absolute(const char* path) {
  return path && path[0] == '/';
}

FileError copy_text(char* out, std::size_t cap, const char* a, const char* b) {
  std::size_t na = std::strlen(a), nb = std::strlen(b);
  if (na + nb + 1 > cap) return FileError::name_too_long;
  std::memcpy(out, a, na);
  std::memcpy(out + na, b, nb + 1);
  return FileError::none;
}

// A descriptor closed at the end of its scope.
struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

// The path being opened, a folder at a time: path[0, length) is the folder
// at hand; what went wrong names it in the note.
struct Walk {
  const char* path;
  RecordAppendNote* note;
};

FileError refuse(const Walk& w, std::size_t length, FileError error) {
  if (w.note) {
    std::size_t n = length < RECORD_PATH_CAP - 1 ? length : RECORD_PATH_CAP - 1;
    std::memcpy(w.note->place, w.path, n);
    w.note->place[n] = '\0';
  }
  return error;
}

// Where a folder's name starts in path[0, length): after its last slash,
// repeated slashes skipped. `*above` gets the length of the folder holding it.
std::size_t name_start(const char* path, std::size_t length, std::size_t* above) {
  std::size_t start = length;
  while (start > 0 && path[start - 1] != '/') --start;
  std::size_t up = start;
  while (up > 1 && path[up - 1] == '/') --up;
  *above = up;
  return start;
}

// Why what stands at `name` in the folder is not a folder or a file that
// could be opened: a link, or something else.
FileError what_stands(int folder, const char* name, FileError otherwise) {
  struct stat st {};
  if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
    return FileError::link;
  return otherwise;
}

// The group is the effective user's own: the user's first group, of the
// user's name, with no other member (as a system that gives each user a
// group of its own makes it, where a umask of 002 lets the group write).
bool is_users_own_group(gid_t group) {
  passwd user{};
  passwd* found_user = nullptr;
  char user_buffer[PASSWD_BUFFER];
  if (getpwuid_r(geteuid(), &user, user_buffer, sizeof user_buffer, &found_user) != 0 ||
      !found_user || found_user->pw_gid != group)
    return false;
  struct group entry {};
  struct group* found = nullptr;
  char buffer[PASSWD_BUFFER];
  if (getgrgid_r(group, &entry, buffer, sizeof buffer, &found) != 0 || !found ||
      std::strcmp(found->gr_name, user.pw_name) != 0)
    return false;
  for (char** member = found->gr_mem; *member; ++member)
    if (std::strcmp(*member, user.pw_name) != 0) return false;
  return true;
}

// A file or folder the user may take for the record: the effective user's,
// and no other may write to it.
FileError own_and_closed(const struct stat& st) {
  if (st.st_uid != geteuid()) return FileError::not_owned;
  if (st.st_mode & S_IWOTH) return FileError::others_write;
  if ((st.st_mode & S_IWGRP) && !is_users_own_group(st.st_gid)) return FileError::others_write;
  return FileError::none;
}

// Opens the folder path[0, length) in the open folder above it, never
// through a link in its place; makes it (for the user alone) where it is
// missing, only when the folder above is the user's: nothing is made in
// another's home.
FileError open_in(const Walk& w, std::size_t length, int above, Descriptor& out) {
  std::size_t above_length = 0;
  std::size_t start = name_start(w.path, length, &above_length);
  char name[NAME_CAP];
  if (length - start + 1 > sizeof name) return refuse(w, length, FileError::name_too_long);
  std::memcpy(name, w.path + start, length - start);
  name[length - start] = '\0';
  out.fd = openat(above, name, FOLDER_FLAGS | O_NOFOLLOW);
  if (out.fd < 0 && errno == ENOENT) {
    struct stat st {};
    if (fstat(above, &st) != 0) return refuse(w, above_length, file_error_of(errno));
    if (st.st_uid != geteuid()) return refuse(w, above_length, FileError::not_owned);
    if (mkdirat(above, name, FOLDER_MODE) != 0 && errno != EEXIST)
      return refuse(w, length, file_error_of(errno));
    out.fd = openat(above, name, FOLDER_FLAGS | O_NOFOLLOW);
  }
  if (out.fd < 0) return refuse(w, length, what_stands(above, name, file_error_of(errno)));
  return FileError::none;
}

// Opens a folder on the way to the record's, path[0, length), following a
// link in its place; makes it where it is missing, as open_in does.
FileError open_on_the_way(const Walk& w, std::size_t length, Descriptor& out) {
  char path[RECORD_PATH_CAP];
  if (length >= sizeof path) return refuse(w, length, FileError::name_too_long);
  std::memcpy(path, w.path, length);
  path[length] = '\0';
  out.fd = open(path, FOLDER_FLAGS);
  if (out.fd >= 0) return FileError::none;
  if (errno != ENOENT || length <= 1) return refuse(w, length, file_error_of(errno));
  std::size_t above_length = 0;
  name_start(w.path, length, &above_length);
  Descriptor above;
  FileError error = open_on_the_way(w, above_length, above);
  if (error != FileError::none) return error;
  return open_in(w, length, above.fd, out);
}

// The folder is one the user may take, or else why not.
FileError check_taken(const Walk& w, std::size_t length, int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return refuse(w, length, file_error_of(errno));
  FileError error = own_and_closed(st);
  return error == FileError::none ? error : refuse(w, length, error);
}

// Opens the record's folder path[0, length) and the one holding it (the
// state folder), neither through a link, both the user's.
FileError open_record_folder(const Walk& w, std::size_t length, Descriptor& folder) {
  while (length > 1 && w.path[length - 1] == '/') --length;
  std::size_t holder_length = 0, above_length = 0;
  name_start(w.path, length, &holder_length);
  if (!is_absolute(w.path) || holder_length == length) return refuse(w, length, FileError::failed);
  name_start(w.path, holder_length, &above_length);
  Descriptor above, holder;
  FileError error = holder_length == 1 ? open_on_the_way(w, holder_length, holder)
                                       : open_on_the_way(w, above_length, above);
  if (error == FileError::none && holder_length > 1)
    error = open_in(w, holder_length, above.fd, holder);
  if (error == FileError::none) error = check_taken(w, holder_length, holder.fd);
  if (error == FileError::none) error = open_in(w, length, holder.fd, folder);
  if (error == FileError::none) error = check_taken(w, length, folder.fd);
  return error;
}

// Opens the record in its folder for appending, made when missing: only the
// user's own regular file with no other name, never through a link, and
// nothing else is opened at all where it can be told from the name.
FileError open_record(const Walk& w, std::size_t length, int folder, const char* name,
                      Descriptor& out) {
  struct stat st {};
  if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode)) return refuse(w, length, FileError::link);
    if (!S_ISREG(st.st_mode)) return refuse(w, length, FileError::not_regular);
  } else if (errno != ENOENT) {
    return refuse(w, length, file_error_of(errno));
  }
  out.fd = openat(folder, name, RECORD_FLAGS, FILE_MODE);
  if (out.fd < 0) return refuse(w, length, what_stands(folder, name, file_error_of(errno)));
  if (fstat(out.fd, &st) != 0) return refuse(w, length, file_error_of(errno));
  if (!is_regular_file_of_a_disk(out.fd, st)) return refuse(w, length, FileError::not_regular);
  FileError error = own_and_closed(st);
  if (error == FileError::none && st.st_nlink != 1) error = FileError::hard_links;
  if (error != FileError::none) return refuse(w, length, error);
  int status = fcntl(out.fd, F_GETFL);
  if (status < 0 || fcntl(out.fd, F_SETFL, status & ~O_NONBLOCK) != 0)
    return refuse(w, length, FileError::failed);
  return FileError::none;
}

FileError lock_briefly(int fd) {
  for (long waited_ns = 0;; waited_ns += LOCK_RETRY_NS) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return FileError::none;
    if (errno != EWOULDBLOCK && errno != EINTR) return file_error_of(errno);
    if (waited_ns >= LOCK_WAIT_MS * NS_PER_MS) return FileError::busy;
    timespec pause{0, LOCK_RETRY_NS};
    nanosleep(&pause, nullptr);
  }
}

FileError write_all(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return file_error_of(errno);
    if (written == 0) return FileError::disk_full;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return FileError::none;
}

// Appends under the lock on an open file; what a failed write left is taken
// back while the lock is held, so no cut piece stays for the next line to
// follow.
FileError append_locked(int fd, const char* header, const char* line, RecordAppendNote* note) {
  FileError error = lock_briefly(fd);
  if (error != FileError::none) return error;
  struct stat st {};
  if (fstat(fd, &st) != 0) return file_error_of(errno);
  char last = '\n';
  if (st.st_size > 0 && pread(fd, &last, 1, st.st_size - 1) != 1) return FileError::failed;
  char bytes[RECORD_APPEND_CAP];
  std::size_t length = record_append_bytes(st.st_size, last, header, line, bytes);
  if (note) note->size_before = st.st_size;
  error = write_all(fd, bytes, length);
  if (error != FileError::none) (void)!ftruncate(fd, st.st_size);
  return error;
}

}  // namespace

FileError user_state_folder(char* out, std::size_t cap) {
  const char* state = std::getenv(STATE_HOME_VARIABLE);
  if (is_absolute(state)) return copy_text(out, cap, state, "");
  const char* home = std::getenv(HOME_VARIABLE);
  if (is_absolute(home)) return copy_text(out, cap, home, STATE_UNDER_HOME);
  passwd entry{};
  passwd* found = nullptr;
  char buffer[PASSWD_BUFFER];
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) != 0 || !found ||
      !is_absolute(found->pw_dir))
    return FileError::no_folder;
  return copy_text(out, cap, found->pw_dir, STATE_UNDER_HOME);
}

FileError record_file_append(const char* folder, const char* name, const char* header,
                             const char* line, RecordAppendNote* note) {
  char path[RECORD_PATH_CAP];
  Walk walk{path, note};
  if (!record_line_fits(header) || !record_line_fits(line)) return FileError::failed;
  if (!record_append_path(folder, name, header, line, path)) {
    walk.path = folder;
    return refuse(walk, std::strlen(folder), FileError::name_too_long);
  }
  // A file-size limit is a full disk to the record: the write fails with
  // EFBIG rather than the signal ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  Descriptor folder_fd, record;
  std::size_t folder_length = std::strlen(path) - std::strlen(name) - 1;
  FileError error = open_record_folder(walk, folder_length, folder_fd);
  if (error == FileError::none)
    error = open_record(walk, std::strlen(path), folder_fd.fd, name, record);
  if (error != FileError::none) return error;
  error = append_locked(record.fd, header, line, note);
  // Closing lets the lock go; a failure here is a write that did not land.
  int closing = close(record.fd);
  record.fd = -1;
  if (closing != 0 && error == FileError::none) error = file_error_of(errno);
  if (error != FileError::none) refuse(walk, std::strlen(path), error);
  return error;
}

FileError record_file_read(const char* path, int64_t limit, RecordLineHandler on_line,
                           void* context) {
  FileError error = FileError::none;
  int fd = open_regular_descriptor(path, O_RDONLY, 0, &error);
  if (fd < 0) return error;
  char chunk[READ_CHUNK];
  RecordLineSplitter splitter;
  uint64_t left = limit < 0 ? UINT64_MAX : static_cast<uint64_t>(limit);
  while (left > 0) {
    std::size_t asked = left < READ_CHUNK ? static_cast<std::size_t>(left) : READ_CHUNK;
    ssize_t got = read(fd, chunk, asked);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = FileError::failed;
    if (got <= 0) break;
    record_lines_split(splitter, chunk, static_cast<std::size_t>(got), on_line, context);
    left -= static_cast<uint64_t>(got);
  }
  if (error == FileError::none) record_lines_end(splitter, on_line, context);
  close(fd);
  return error;
}
