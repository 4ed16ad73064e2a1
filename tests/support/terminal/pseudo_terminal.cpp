/*
 * Opens a pseudo-terminal, types into its master side, and collects what is written to the slave
 * side on a reader thread. The thread appends to written and sets ended under lock, then signals
 * more, on which wait_for and wait_closed sleep. The reader stops only when its read fails or
 * ends, so this process must close its own slave as well. Two free functions describe a terminal's
 * modes and a child's end as strings that tests can compare.
 */
#include "support/terminal/pseudo_terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

PseudoTerminal::PseudoTerminal(int rows, int cols) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
    master = slave = -1;
    return;
  }
  // Without this, a program exec'd by a child would inherit the terminal's side and keep it open.
  fcntl(master, F_SETFD, FD_CLOEXEC);
}

PseudoTerminal::~PseudoTerminal() {
  // The order matters: closing the slave lets the reader's blocked read end, the join waits for
  // that, and only then may the master it reads be closed. The join blocks for as long as another
  // process holds the slave.
  close_slave();
  if (reader.joinable()) reader.join();
  if (master >= 0) close(master);
}

void PseudoTerminal::resize(int rows, int cols) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(master, TIOCSWINSZ, &ws);
}

void PseudoTerminal::type(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // No bytes went through, so wait up to a second for room; if none comes, the rest of the
      // bytes is dropped silently.
      pollfd p{master, POLLOUT, 0};
      if (poll(&p, 1, 1000) <= 0) return;
    }
  }
}

void PseudoTerminal::start_reading() {
  // The joinable test keeps a second call from replacing a running thread, which would terminate
  // the process.
  if (master >= 0 && !reader.joinable()) reader = std::thread([this] { read_loop(); });
}

void PseudoTerminal::read_loop() {
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(master, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // Taken after the read, so output() and the waits are not held up while the read blocks.
    std::lock_guard<std::mutex> hold(lock);
    if (n <= 0) {  // EIO once no process holds the program's side
      ended = true;
      more.notify_all();
      return;
    }
    written.append(buf, static_cast<size_t>(n));
    more.notify_all();
  }
}

std::string PseudoTerminal::output() {
  std::lock_guard<std::mutex> hold(lock);
  return written;
}

bool PseudoTerminal::wait_for(const std::string& text, size_t from,
                              std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> hold(lock);
  return more.wait_for(hold, timeout, [&] {
    // The end of output also stops the wait, since nothing more can arrive; the search is then
    // repeated to tell found from merely ended. A from beyond the text finds nothing.
    return (from <= written.size() && written.find(text, from) != std::string::npos) || ended;
  }) && written.find(text, from) != std::string::npos;
}

bool PseudoTerminal::wait_closed(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> hold(lock);
  return more.wait_for(hold, timeout, [&] { return ended; });
}

void PseudoTerminal::close_slave() {
  if (slave >= 0) close(slave);
  slave = -1;
}

std::string terminal_modes_of(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return "not a terminal";
  char text[512];
  int n = std::snprintf(text, sizeof text, "iflag %o oflag %o cflag %o lflag %o cc", t.c_iflag,
                        t.c_oflag, t.c_cflag, t.c_lflag);
  std::string s(text, static_cast<size_t>(n));
  for (cc_t c : t.c_cc) s += " " + std::to_string(c);
  return s;
}

std::string child_end(pid_t child, bool untraced) {
  constexpr auto PAUSE = std::chrono::milliseconds(5);
  constexpr auto LIMIT = std::chrono::seconds(10);
  int status = 0;
  pid_t r = 0;
  auto end = std::chrono::steady_clock::now() + LIMIT;
  // With WNOHANG, 0 means the child has not changed state yet, and an interrupted call is simply
  // tried again.
  while ((r = waitpid(child, &status, WNOHANG | (untraced ? WUNTRACED : 0))) == 0 ||
         (r < 0 && errno == EINTR)) {
    if (std::chrono::steady_clock::now() > end) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return "still running after " + std::to_string(LIMIT.count()) + " s";
    }
    std::this_thread::sleep_for(PAUSE);
  }
  // waitpid failed, for instance because the child had already been reaped elsewhere.
  if (r != child) return "no child";
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  if (WIFSTOPPED(status)) return "stopped " + std::to_string(WSTOPSIG(status));
  return "unknown";
}
