// open_regular_file (platform/files.h): a regular file read through a child
// process that feeds its bytes down a pipe, so that a disk that never answers
// holds the child and not the program: while it waits for the file, the
// program keeps showing its screen and acting on its signals
// (stay_responsive), and a process the disk holds can end, as the program
// does, where a thread of its own would keep it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>

#include "platform/files.h"

namespace {

// How long one wait for the child lasts before the program looks at its
// screen and signals again.
constexpr int WAIT_SLICE_MS = 20;
constexpr int FEED_FD = 3;
constexpr unsigned FALLBACK_DESCRIPTORS = 1024;
constexpr std::size_t FEED_CHUNK = 64 * 1024;
constexpr char OPENED = 'o', REFUSED = 'r';
constexpr int STRAYS_MAX = 8;

// Children done with, reaped once ended (never waited for: the disk may hold one).
pid_t strays[STRAYS_MAX] = {-1, -1, -1, -1, -1, -1, -1, -1};

void reap_strays() {
  int status = 0;
  for (pid_t& pid : strays)
    if (pid > 0 && waitpid(pid, &status, WNOHANG) != 0) pid = -1;
}

void let_go(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) != 0) return;
  for (pid_t& slot : strays)
    if (slot <= 0) {
      slot = pid;
      return;
    }
}

struct Feed {
  pid_t pid;
  int fd;  // the pipe's read end
};

// Waits until the pipe has something to read or has ended, keeping the
// program responsive meanwhile.
void wait_readable(int fd) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, WAIT_SLICE_MS) > 0) return;
    stay_responsive();
  }
}

ssize_t read_feed(void* cookie, char* buffer, std::size_t size) {
  auto* feed = static_cast<Feed*>(cookie);
  for (;;) {
    wait_readable(feed->fd);
    ssize_t n = read(feed->fd, buffer, size);
    if (n >= 0 || (errno != EINTR && errno != EAGAIN)) return n;
  }
}

int close_feed(void* cookie) {
  auto* feed = static_cast<Feed*>(cookie);
  close(feed->fd);
  let_go(feed->pid);
  delete feed;
  return 0;
}

// ---- the child's side -------------------------------------------------------

void write_all(const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t n = write(FEED_FD, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(0);  // the program has closed the stream
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

[[noreturn]] void feed_file(const char* name, int pipe_end, pid_t program) {
  // The program's handlers are the program's; the child ends with it.
  for (int s = 1; s < NSIG; ++s)
    if (s != SIGKILL && s != SIGSTOP) signal(s, SIG_DFL);
  signal(SIGPIPE, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != program) _exit(0);
  if (pipe_end != FEED_FD) dup2(pipe_end, FEED_FD);
  if (close_range(FEED_FD + 1, ~0U, 0) != 0)
    for (unsigned fd = FEED_FD + 1; fd < FALLBACK_DESCRIPTORS; ++fd) close(static_cast<int>(fd));
  int fd = open_regular_descriptor(name, O_RDONLY, 0, nullptr);
  char word = fd >= 0 ? OPENED : REFUSED;
  write_all(&word, 1);
  if (fd < 0) _exit(0);
  static char chunk[FEED_CHUNK];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(0);
    write_all(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::FILE* open_regular_file(const char* name, const char* mode) {
  stay_responsive();
  reap_strays();
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return nullptr;
  pid_t program = getpid();
  pid_t pid = fork();
  if (pid == 0) feed_file(name, ends[1], program);
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return nullptr;
  }
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  char word = REFUSED;
  for (;;) {
    wait_readable(ends[0]);
    ssize_t n = read(ends[0], &word, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n != 1) word = REFUSED;
    break;
  }
  auto* feed = word == OPENED ? new (std::nothrow) Feed{pid, ends[0]} : nullptr;
  cookie_io_functions_t io = {read_feed, nullptr, nullptr, close_feed};
  std::FILE* stream = feed ? fopencookie(feed, mode, io) : nullptr;
  if (stream) return stream;
  delete feed;
  close(ends[0]);
  let_go(pid);
  return nullptr;
}
