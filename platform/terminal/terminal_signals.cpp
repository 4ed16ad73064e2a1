/*
 * Turns asynchronous signals into bytes that ordinary code collects later, and keeps a ready-made
 * record for the signals that can't wait. signal_notes_open links both halves to the kernel; from
 * then on on_signal feeds the pipe that signal_notes_take drains, while on_fatal_signal reads only
 * the crash record. That record is filled separately by the crash_restore functions, so until it
 * is armed a fatal signal just ends the process.
 */
#include "platform/terminal/terminal_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr size_t FATAL_SIGNAL_STACK_SIZE = 64 * 1024;

int note_pipe[2] = {-1, -1};
alignas(16) char fatal_signal_stack[FATAL_SIGNAL_STACK_SIZE];

// Read by the fatal-signal handler, which may not allocate.
struct CrashRestore {
  bool armed;
  volatile sig_atomic_t screen_taken;
  int out_fd;
  char bytes[CRASH_RESTORE_MAX];
  size_t length;
  TerminalModes modes;
};
CrashRestore crash;

void on_signal(int sig) {
  // The write may change errno under interrupted code that has yet to check its own.
  int saved = errno;
  unsigned char b = static_cast<unsigned char>(sig);
  if (note_pipe[1] >= 0) (void)!::write(note_pipe[1], &b, 1);
  errno = saved;
}

void on_fatal_signal(int sig) {
  if (crash.armed) {
    if (crash.screen_taken) (void)!::write(crash.out_fd, crash.bytes, crash.length);
    terminal_modes_give_back(crash.modes);
  }
  signal(sig, SIG_DFL);
  // The signal is blocked while its handler runs, so this one stays pending and kills the process
  // on return.
  raise(sig);
}

void install_handler(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

}  // namespace

bool signal_notes_open() {
  if (note_pipe[0] >= 0) return true;
  // Non-blocking at both ends: a full pipe can't hang the handler, and an empty one ends
  // signal_notes_take's loop.
  if (pipe2(note_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    note_pipe[0] = note_pipe[1] = -1;
    return false;
  }
  for (int s : QUIT_SIGNALS) install_handler(s, on_signal, SA_RESTART);
  for (int s : JOB_SIGNALS) install_handler(s, on_signal, SA_RESTART);
  stack_t stack{};
  stack.ss_sp = fatal_signal_stack;
  stack.ss_size = sizeof fatal_signal_stack;
  bool alternate_stack = sigaltstack(&stack, nullptr) == 0;
  for (int s : FATAL_SIGNALS) install_handler(s, on_fatal_signal, alternate_stack ? SA_ONSTACK : 0);
  signal(SIGPIPE, SIG_IGN);
  return true;
}

void signal_notes_close() {
  if (note_pipe[0] < 0) return;
  // Handlers go before the descriptors, so no late signal writes to a closed or reused number.
  for (int s : QUIT_SIGNALS) signal(s, SIG_DFL);
  for (int s : JOB_SIGNALS) signal(s, SIG_DFL);
  close(note_pipe[0]);
  close(note_pipe[1]);
  note_pipe[0] = note_pipe[1] = -1;
}

int signal_notes_fd() {
  return note_pipe[0];
}

int signal_notes_take(int* signals, int max) {
  if (note_pipe[0] < 0) return 0;
  unsigned char buf[32];
  int count = 0;
  while (count < max) {
    size_t room = static_cast<size_t>(max - count);
    // With max 40 the reads ask for 32, then 8; notes beyond max stay in the pipe for the next
    // call.
    size_t want = room < sizeof buf ? room : sizeof buf;
    ssize_t n = ::read(note_pipe[0], buf, want);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) signals[count++] = buf[i];
  }
  return count;
}

void crash_restore_prepare(int out_fd, const char* leaving_bytes, size_t length,
                           const TerminalModes& modes) {
  crash.armed = false;
  crash.out_fd = out_fd;
  crash.length = length < CRASH_RESTORE_MAX ? length : CRASH_RESTORE_MAX;
  // With length 0, leaving_bytes is not touched.
  if (crash.length > 0) std::memcpy(crash.bytes, leaving_bytes, crash.length);
  crash.modes = modes;
  crash.armed = true;
}

void crash_restore_screen_taken(bool taken) {
  crash.screen_taken = taken;
}

void crash_restore_forget() {
  crash.armed = false;
  crash.screen_taken = false;
}
