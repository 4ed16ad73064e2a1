#include "platform/window/module_probe.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/window/module_file.h"

namespace {

constexpr int STATUS_DAMAGED = 3;
// The libraries of a desktop load within well under a second: a child that
// takes longer is given up, and the program loads the module as it would.
constexpr int PROBE_TIME_MS = 5000;
constexpr int FAULTS[] = {SIGBUS, SIGSEGV, SIGILL, SIGFPE, SIGABRT};

int report_fd = -1;
char maps[256 * 1024];  // the child's /proc/self/maps, read when it faults

// The file mapped at the address, from the child's maps: each line is
// "start-end perms offset device inode path".
void report_file_at(uintptr_t address) {
  int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::size_t got = 0;
  for (ssize_t n; got < sizeof maps - 1 && (n = read(fd, maps + got, sizeof maps - 1 - got)) > 0;)
    got += static_cast<std::size_t>(n);
  close(fd);
  maps[got] = '\0';
  for (char* line = maps; *line;) {
    char* end_of_line = std::strchr(line, '\n');
    if (end_of_line) *end_of_line = '\0';
    char* rest = nullptr;
    uintptr_t start = std::strtoull(line, &rest, 16);
    uintptr_t end = *rest == '-' ? std::strtoull(rest + 1, &rest, 16) : 0;
    const char* path = std::strchr(line, '/');
    if (address >= start && address < end && path) {
      (void)!write(report_fd, path, std::strlen(path));
      return;
    }
    if (!end_of_line) return;
    line = end_of_line + 1;
  }
}

// A page past the end of a file cut short: the child names the file and ends.
void on_fault(int, siginfo_t* info, void*) {
  report_file_at(reinterpret_cast<uintptr_t>(info->si_addr));
  _exit(STATUS_DAMAGED);
}

// Names the first object loaded whose file is cut short.
int look_at_object(dl_phdr_info* info, size_t, void*) {
  const char* name = info->dlpi_name;
  if (!name || name[0] != '/' || check_module_file(name) != ModuleFile::damaged) return 0;
  (void)!write(report_fd, name, std::strlen(name));
  return 1;
}

[[noreturn]] void probe_in_child(const char* path, int pipe_end) {
  // A fault is the child's own end: the program's handlers (the terminal's,
  // which give the terminal back) are not for it.
  for (int s : FAULTS) signal(s, SIG_DFL);
  struct sigaction sa {};
  sa.sa_sigaction = on_fault;
  sa.sa_flags = SA_SIGINFO;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGBUS, &sa, nullptr);
  report_fd = pipe_end;
  if (!dlopen(path, RTLD_NOW | RTLD_LOCAL)) _exit(0);
  _exit(dl_iterate_phdr(look_at_object, nullptr) != 0 ? STATUS_DAMAGED : 0);
}

}  // namespace

ModuleProbe probe_module(const char* path, std::string* library) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return ModuleProbe::loads;
  pid_t pid = fork();
  if (pid == 0) probe_in_child(path, ends[1]);
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return ModuleProbe::loads;
  }
  char name[PATH_MAX] = {};
  std::size_t got = 0;
  for (;;) {
    pollfd p{ends[0], POLLIN, 0};
    int ready = poll(&p, 1, PROBE_TIME_MS);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    ssize_t n = read(ends[0], name + got, sizeof name - 1 - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(ends[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  bool faulted = WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL;
  bool damaged = WIFEXITED(status) && WEXITSTATUS(status) == STATUS_DAMAGED;
  if (!faulted && !damaged) return ModuleProbe::loads;
  library->assign(name, got);
  return ModuleProbe::damaged;
}
