#include "bench/pty_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int REAP_POLL_MS = 5;
constexpr int TERMINATE_WAIT_MS = 2000;

// Reads the start of a small /proc file into buf, NUL-terminated.
bool read_proc_file(const char* path, char* buf, size_t size) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ssize_t n = read(fd, buf, size - 1);
  close(fd);
  if (n <= 0) return false;
  buf[n] = 0;
  return true;
}

// The peak resident memory since the exec (VmHWM). The rusage of a child
// would also count the pages it shared with this process before the exec.
void note_peak_rss(PtyProcess& p) {
  char path[64], buf[4096];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(p.pid));
  if (!read_proc_file(path, buf, sizeof buf)) return;
  const char* line = std::strstr(buf, "VmHWM:");
  if (!line) return;  // a zombie has no memory left to show
  long kib = std::strtol(line + std::strlen("VmHWM:"), nullptr, 10);
  if (kib > p.peak_rss_kib) p.peak_rss_kib = kib;
}

void reap(PtyProcess& p, int options) {
  if (p.exited || p.pid < 0) return;
  int status = 0;
  if (waitpid(p.pid, &status, options) == p.pid) p.exited = true;
}

}  // namespace

uint64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

bool pty_start(PtyProcess& p, const PtyOptions& options) {
  p = PtyProcess{};
  p.peak_rss_kib = -1;
  p.exited = false;
  p.killed = false;
  winsize size{};
  size.ws_row = PTY_ROWS;
  size.ws_col = PTY_COLS;
  // Everything the child needs is prepared before the fork.
  // The program's path is resolved now: the child changes directory first.
  char* resolved = realpath(options.program.c_str(), nullptr);
  if (!resolved) return false;
  std::string program = resolved;
  std::free(resolved);
  std::string term = "TERM=" + options.term;
  std::string home = "HOME=" + options.directory;
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  char* const envp[] = {const_cast<char*>(term.c_str()), const_cast<char*>("LANG=C.UTF-8"),
                        const_cast<char*>(home.c_str()), const_cast<char*>("PATH=/usr/bin:/bin"),
                        nullptr};
  p.started_ns = monotonic_ns();
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return false;
  if (pid == 0) {
    if (chdir(options.directory.c_str()) != 0) _exit(126);
    execve(argv[0], argv, envp);
    _exit(127);
  }
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  p.pid = pid;
  p.master = master;
  return true;
}

void pty_send(PtyProcess& p, const std::string& bytes) {
  const char* s = bytes.data();
  size_t left = bytes.size();
  while (left > 0 && p.master >= 0) {
    ssize_t w = write(p.master, s, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd fd = {p.master, POLLOUT, 0};
        poll(&fd, 1, 10);
        continue;
      }
      return;
    }
    s += w;
    left -= static_cast<size_t>(w);
  }
}

long pty_read(PtyProcess& p, std::string& out, int timeout_ms, uint64_t* arrived_ns) {
  if (p.master < 0) return -1;
  pollfd fd = {p.master, POLLIN, 0};
  int r = poll(&fd, 1, timeout_ms);
  if (r <= 0) return 0;
  char buf[65536];
  ssize_t n = read(p.master, buf, sizeof buf);
  if (arrived_ns) *arrived_ns = monotonic_ns();
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
  if (n <= 0) return -1;  // EIO: the program has gone and the slave side is closed
  out.append(buf, static_cast<size_t>(n));
  return n;
}

int64_t pty_cpu_ns(const PtyProcess& p) {
  if (p.pid < 0 || p.exited) return -1;
  char path[64], buf[1024];
  // The scheduler's own count of time on a CPU (user and system), in ns.
  std::snprintf(path, sizeof path, "/proc/%d/schedstat", static_cast<int>(p.pid));
  if (read_proc_file(path, buf, sizeof buf)) return std::strtoll(buf, nullptr, 10);
  // Otherwise utime + stime in clock ticks: fields 14 and 15, after the ")" of the name.
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(p.pid));
  if (!read_proc_file(path, buf, sizeof buf)) return -1;
  const char* s = std::strrchr(buf, ')');
  if (!s) return -1;
  s += 2;  // field 3, the state
  for (int field = 3; field < 14 && *s; ++field) {
    s = std::strchr(s, ' ');
    if (!s) return -1;
    ++s;
  }
  char* end = nullptr;
  long long utime = std::strtoll(s, &end, 10);
  long long stime = std::strtoll(end, nullptr, 10);
  return (utime + stime) * (1000000000LL / sysconf(_SC_CLK_TCK));
}

void pty_finish(PtyProcess& p, int timeout_ms) {
  if (p.pid < 0) return;
  std::string ignored;
  for (int waited = 0; !p.exited && waited < timeout_ms; waited += REAP_POLL_MS) {
    // Keep draining, so a program writing its goodbye never blocks on a full pty.
    while (pty_read(p, ignored, 0, nullptr) > 0) ignored.clear();
    note_peak_rss(p);
    reap(p, WNOHANG);
    if (!p.exited) usleep(REAP_POLL_MS * 1000);
  }
  if (!p.exited) {
    p.killed = true;
    kill(p.pid, SIGKILL);
    reap(p, 0);
  }
  if (p.master >= 0) close(p.master);
  p.master = -1;
}

void pty_terminate(PtyProcess& p) {
  if (p.pid < 0) return;
  if (!p.exited) kill(p.pid, SIGTERM);
  pty_finish(p, TERMINATE_WAIT_MS);
}
