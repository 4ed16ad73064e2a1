/*
 * Forks and execs the program under test, then drives it from outside with shell commands run
 * against its X display. A WindowProgram carries the state between calls: starting sets the pid
 * and display, and finding the window sets the id that sending keys and closing need. A successful
 * wait, or a stop, reaps the child and resets the pid to -1.
 */
#include "support/e2e/window_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "support/common/shell_command.h"
#include "support/common/waiting.h"
#include "support/e2e/tmux_session.h"

namespace {

std::string on_display(const WindowProgram& p, const std::string& command) {
  return shell_output("DISPLAY=" + p.display + " " + command + " 2>/dev/null");
}

}  // namespace

bool window_program_start(WindowProgram& p, const std::string& display,
                          const std::vector<std::string>& args,
                          const std::vector<EnvironmentChange>& environment,
                          const std::string& errors_file) {
  std::string binary = memorilux_binary();
  std::vector<char*> argv = {binary.data()};
  // argv points into these copies, so they must stay unchanged until execv.
  std::vector<std::string> arguments = args;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  p.display = display;
  p.window.clear();
  p.pid = fork();
  if (p.pid == 0) {
    int null = open("/dev/null", O_RDWR);
    int errors = open(errors_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(null, 0);
    dup2(null, 1);
    dup2(errors, 2);
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    std::string lsan = std::string("print_suppressions=0:suppressions=") + WINDOW_LSAN_SUPPRESSIONS;
    if (const char* given = std::getenv("LSAN_OPTIONS")) lsan = std::string(given) + ":" + lsan;
    setenv("LSAN_OPTIONS", lsan.c_str(), 1);
    // Applied last, so a test can override even DISPLAY and LSAN_OPTIONS set above.
    for (const EnvironmentChange& change : environment) {
      if (change.value)
        setenv(change.name, change.value, 1);
      else
        unsetenv(change.name);
    }
    execv(argv[0], argv.data());
    // Skips the exit handlers and stdio buffers inherited from the test process. The parent has
    // already returned true, so a failed exec shows only as exit status 127.
    _exit(127);
  }
  return p.pid > 0;
}

bool window_program_find_window(WindowProgram& p, std::chrono::milliseconds timeout) {
  return wait_until(
      [&] {
        p.window = on_display(p, "xdotool search --classname '^memorilux$'");
        while (!p.window.empty() && p.window.back() == '\n') p.window.pop_back();
        // Several matches leave a newline between ids, so polling goes on until exactly one window
        // is found.
        return !p.window.empty() && p.window.find('\n') == std::string::npos;
      },
      timeout);
}

void window_program_keys(const WindowProgram& p, const std::string& names) {
  on_display(p, "xdotool key --window " + p.window + " " + names);
}

void window_program_close(const WindowProgram& p) {
  std::string script =
      "from Xlib import display, X, protocol\n"
      "d = display.Display()\n"
      "w = d.create_resource_object('window', " +
      p.window +
      ")\n"
      "p = d.intern_atom('WM_PROTOCOLS')\n"
      "m = protocol.event.ClientMessage(window=w, client_type=p,"
      " data=(32, [d.intern_atom('WM_DELETE_WINDOW'), X.CurrentTime, 0, 0, 0]))\n"
      "w.send_event(m, event_mask=0)\n"
      "d.flush()\n";
  on_display(p, "/usr/bin/python3 -c " + shell_quote(script));
}

int window_program_wait(WindowProgram& p, std::chrono::milliseconds timeout) {
  int status = 0;
  bool ended = wait_until([&] { return waitpid(p.pid, &status, WNOHANG) == p.pid; }, timeout);
  if (!ended) return -1;
  // Once reaped, the pid may be reused, so window_program_stop must not signal it.
  p.pid = -1;
  return status;
}

int window_program_close_and_wait(WindowProgram& p, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    window_program_close(p);
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    int status = window_program_wait(p, std::min(left, WINDOW_CLOSE_AGAIN));
    // With a 5000 ms timeout the waits are about 2000, 2000 and 1000 ms, with a close before each;
    // the last one returns even on -1.
    if (status != -1 || left <= WINDOW_CLOSE_AGAIN) return status;
  }
}

void window_program_stop(WindowProgram& p) {
  if (p.pid <= 0) return;
  kill(p.pid, SIGKILL);
  waitpid(p.pid, nullptr, 0);
  p.pid = -1;
}
