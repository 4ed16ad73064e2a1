#include "support/common/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "support/common/shell_command.h"
#include "support/common/waiting.h"

namespace {

using namespace std::chrono_literals;

constexpr int START_TRIES = 3;
constexpr auto READY_TIMEOUT = 20s;  // a busy machine is slow to start a server
constexpr auto ANSWER_TIMEOUT = 2s;
constexpr auto END_TIMEOUT = 3s;

// The display number the server writes on the pipe once it takes
// connections, or "" when none came in time.
std::string read_display_number(int fd) {
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + READY_TIMEOUT;
  while (text.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p = {fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
    char buf[32];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return "";  // the server ended first
    text.append(buf, static_cast<size_t>(n));
  }
  return text.substr(0, text.find('\n'));
}

bool answers(const Xvfb& x) {
  std::string ask = "DISPLAY=" + x.display + " xdotool getdisplaygeometry 2>/dev/null";
  return wait_until([&] { return !shell_output(ask).empty(); }, ANSWER_TIMEOUT);
}

// One server on a display of its own choosing (-displayfd with no number).
// Without -noreset it would reset each time its last client (an xdotool)
// leaves, refusing a connection that came just then.
bool start_once(Xvfb& x, int width, int height, const std::string& log) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::string fd = std::to_string(fds[1]);
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_RDWR);
    int out = log.empty() ? null : open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(null, 0);
    dup2(out < 0 ? null : out, 1);
    dup2(out < 0 ? null : out, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number = pid > 0 ? read_display_number(fds[0]) : "";
  close(fds[0]);
  x.pid = pid;
  if (!number.empty()) {
    x.display = ":" + std::to_string(std::atoi(number.c_str()));
    if (answers(x)) return true;
  }
  xvfb_stop(x);
  return false;
}

}  // namespace

bool xvfb_start(Xvfb& x, int width, int height, const std::string& log) {
  for (int i = 0; i < START_TRIES; ++i)
    if (start_once(x, width, height, log)) return true;
  return false;
}

void xvfb_stop(Xvfb& x) {
  if (x.pid > 0) {
    kill(x.pid, SIGTERM);
    auto reaped = [&] {
      pid_t r = waitpid(x.pid, nullptr, WNOHANG);
      return r == x.pid || r < 0;
    };
    if (!wait_until(reaped, END_TIMEOUT)) {
      kill(x.pid, SIGKILL);
      waitpid(x.pid, nullptr, 0);
    }
  }
  x.pid = -1;
  x.display.clear();
}
