// The program under measurement, run in a pseudo-terminal of its own: keys go
// in as a terminal would send them, everything it writes comes back with the
// time it arrived.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

struct PtyProcess {
  pid_t pid = -1;
  int master = -1;      // our end of the pseudo-terminal
  uint64_t started_ns;  // just before the fork, on the monotonic clock
  long peak_rss_kib;    // VmHWM, followed while pty_finish waits for the end
  bool exited;
  bool killed;  // it had to be killed: it didn't end in time
};

// The pseudo-terminal's size.
inline constexpr int PTY_ROWS = 25, PTY_COLS = 80;

struct PtyOptions {
  std::string program;    // path of the memorilux binary
  std::string term;       // value of TERM
  std::string directory;  // working directory of the program
};

// Starts the program in an 80x25 pseudo-terminal with a minimal environment
// (TERM, LANG=C.UTF-8, HOME, PATH); false when the pty can't be made.
bool pty_start(PtyProcess& p, const PtyOptions& options);

// Writes the bytes as the terminal's keyboard would.
void pty_send(PtyProcess& p, const std::string& bytes);

// Waits up to timeout_ms for output and appends what came to out; returns the
// number of bytes read, 0 on timeout, -1 when the program has closed its end.
// *arrived_ns receives the time of the read.
long pty_read(PtyProcess& p, std::string& out, int timeout_ms, uint64_t* arrived_ns);

// CPU time (user + system) the process has used so far, in nanoseconds, or -1.
int64_t pty_cpu_ns(const PtyProcess& p);

// Waits up to timeout_ms for the program to end by itself, following its peak
// resident memory until it goes, then kills it if it hasn't. Safe to call twice.
void pty_finish(PtyProcess& p, int timeout_ms);
// Asks the program to end (SIGTERM, which it answers by giving the terminal
// back), then finishes it as above.
void pty_terminate(PtyProcess& p);

uint64_t monotonic_ns();
