// A disk that is slow or never answers, for the end-to-end tests: loaded
// into the program with LD_PRELOAD, it holds each file operation on a path
// under one folder (stat, mkdir, open and their kin from a folder's
// descriptor, and then fstat, flock, pread, read, write and close on what was
// opened there) as a stuck disk holds it: for a while or
// for good, with every signal kept waiting meanwhile, as a process sleeping
// uninterruptibly in the kernel keeps them.
//   MEMORILUX_TEST_SLOW_DISK       the folder (an absolute path)
//   MEMORILUX_TEST_SLOW_DISK_MS    how long each operation is held; -1: for good
//   MEMORILUX_TEST_SLOW_DISK_PIDS  a file each process held for good adds its
//                                  id to, so that the test can end it
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int FDS_TRACKED = 4096;
constexpr int HELD_FOR_GOOD_S = 300;  // "for good", within any test's time
constexpr long NS_PER_MS = 1'000'000, MS_PER_S = 1000;

bool slow_fd[FDS_TRACKED];

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

const char* folder() {
  const char* f = std::getenv("MEMORILUX_TEST_SLOW_DISK");
  return f && f[0] == '/' ? f : nullptr;
}

bool under_folder(const char* path) {
  const char* f = folder();
  if (!f || !path) return false;
  char full[8192];
  if (path[0] == '/') {
    std::snprintf(full, sizeof full, "%s", path);
  } else {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return false;
    std::snprintf(full, sizeof full, "%s/%s", cwd, path);
  }
  std::size_t n = std::strlen(f);
  return std::strncmp(full, f, n) == 0 && (full[n] == '/' || full[n] == '\0');
}

void note_held_for_good() {
  const char* pids = std::getenv("MEMORILUX_TEST_SLOW_DISK_PIDS");
  if (!pids) return;
  auto real_open = real<int (*)(const char*, int, ...)>("open");
  auto real_write = real<ssize_t (*)(int, const void*, size_t)>("write");
  auto real_close = real<int (*)(int)>("close");
  int fd = real_open(pids, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  char line[32];
  int n = std::snprintf(line, sizeof line, "%d\n", static_cast<int>(getpid()));
  (void)!real_write(fd, line, static_cast<size_t>(n));
  real_close(fd);
}

void sleep_ms(long ms) {
  timespec t{ms / MS_PER_S, ms % MS_PER_S * NS_PER_MS};
  while (nanosleep(&t, &t) != 0) {
  }
}

// The disk's wait, with the thread's signals held meanwhile.
void hold() {
  const char* ms_text = std::getenv("MEMORILUX_TEST_SLOW_DISK_MS");
  long ms = ms_text ? std::strtol(ms_text, nullptr, 10) : 0;
  if (ms == 0) return;
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  if (ms < 0) {
    note_held_for_good();
    sleep_ms(HELD_FOR_GOOD_S * MS_PER_S);
  } else {
    sleep_ms(ms);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

bool is_slow(int fd) {
  return fd >= 0 && fd < FDS_TRACKED && slow_fd[fd];
}

// A path taken from a folder's descriptor (openat and its kin): under the
// folder when the descriptor is, or when the folder it names and the path
// together are.
bool under_folder_at(int dir, const char* path) {
  if (dir == AT_FDCWD || path[0] == '/') return under_folder(path);
  if (is_slow(dir)) return true;
  char link[64], named[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", dir);
  ssize_t n = readlink(link, named, sizeof named - 1);
  if (n <= 0) return false;
  named[n] = '\0';
  char full[8192];
  std::snprintf(full, sizeof full, "%s/%s", named, path);
  return under_folder(full);
}

int track(int fd, bool slow) {
  if (fd >= 0 && fd < FDS_TRACKED) slow_fd[fd] = slow;
  return fd;
}

mode_t mode_of(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int stat(const char* path, struct stat* st) {
  if (under_folder(path)) hold();
  return real<int (*)(const char*, struct stat*)>("stat")(path, st);
}

int lstat(const char* path, struct stat* st) {
  if (under_folder(path)) hold();
  return real<int (*)(const char*, struct stat*)>("lstat")(path, st);
}

int mkdir(const char* path, mode_t mode) {
  if (under_folder(path)) hold();
  return real<int (*)(const char*, mode_t)>("mkdir")(path, mode);
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_of(flags, args);
  va_end(args);
  bool slow = under_folder(path);
  if (slow) hold();
  return track(real<int (*)(const char*, int, ...)>("open")(path, flags, mode), slow);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_of(flags, args);
  va_end(args);
  bool slow = under_folder(path);
  if (slow) hold();
  return track(real<int (*)(const char*, int, ...)>("open64")(path, flags, mode), slow);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_of(flags, args);
  va_end(args);
  bool slow = under_folder_at(dir, path);
  if (slow) hold();
  return track(real<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode), slow);
}

int mkdirat(int dir, const char* path, mode_t mode) {
  if (under_folder_at(dir, path)) hold();
  return real<int (*)(int, const char*, mode_t)>("mkdirat")(dir, path, mode);
}

int fstatat(int dir, const char* path, struct stat* st, int flags) {
  if (under_folder_at(dir, path)) hold();
  return real<int (*)(int, const char*, struct stat*, int)>("fstatat")(dir, path, st, flags);
}

int fstatat64(int dir, const char* path, struct stat64* st, int flags) {
  if (under_folder_at(dir, path)) hold();
  return real<int (*)(int, const char*, struct stat64*, int)>("fstatat64")(dir, path, st, flags);
}

int fstat(int fd, struct stat* st) {
  if (is_slow(fd)) hold();
  return real<int (*)(int, struct stat*)>("fstat")(fd, st);
}

int flock(int fd, int operation) {
  if (is_slow(fd)) hold();
  return real<int (*)(int, int)>("flock")(fd, operation);
}

ssize_t pread(int fd, void* buf, size_t count, off_t offset) {
  if (is_slow(fd)) hold();
  return real<ssize_t (*)(int, void*, size_t, off_t)>("pread")(fd, buf, count, offset);
}

ssize_t pread64(int fd, void* buf, size_t count, off_t offset) {
  if (is_slow(fd)) hold();
  return real<ssize_t (*)(int, void*, size_t, off_t)>("pread64")(fd, buf, count, offset);
}

ssize_t read(int fd, void* buf, size_t count) {
  if (is_slow(fd)) hold();
  return real<ssize_t (*)(int, void*, size_t)>("read")(fd, buf, count);
}

ssize_t write(int fd, const void* buf, size_t count) {
  if (is_slow(fd)) hold();
  return real<ssize_t (*)(int, const void*, size_t)>("write")(fd, buf, count);
}

int close(int fd) {
  if (is_slow(fd)) {
    hold();
    track(fd, false);
  }
  return real<int (*)(int)>("close")(fd);
}

}  // extern "C"
