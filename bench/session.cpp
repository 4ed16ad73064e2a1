/*
 * Runs the measured program on a pseudo-terminal in a temporary directory of its own and plays
 * what it writes into a terminal model that tests can look at. session_start comes first and
 * session_end last; keys and waits go between them. Reading goes through session_pump, which keeps
 * the model, the kept output and the byte count in step. The first failure is noted in the session
 * and makes later waits return false at once, so a script can go on and still report what went
 * wrong first.
 */
#include "bench/session.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {
constexpr int NS_PER_MS = 1000000;
constexpr int WAIT_SLICE_MS = 50;
}  // namespace

bool session_start(Session& s, const BenchSetup& setup, const std::string& config_text) {
  // Forgets the previous run, its directory name included, so that run must have been ended
  // before.
  s = Session{};
  s.terminal = vt_open(PTY_ROWS, PTY_COLS);
  if (!s.terminal) {
    s.failure = "cannot make a terminal model";
    return false;
  }
  std::error_code error;
  std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) temp = "/tmp";
  std::string pattern = (temp / "memorilux-bench-XXXXXX").string();
  // mkdtemp writes the real name over the X's in place. The name is stored only once the directory
  // exists, so session_end has nothing to remove after a failure here.
  if (!mkdtemp(pattern.data())) {
    s.failure = "cannot make a temporary directory";
    return false;
  }
  s.directory = pattern;
  // The stream closes at the end of this block, so the settings are on disk before the program
  // starts.
  if (!config_text.empty()) {
    std::ofstream config(s.directory + "/Memori.cnf", std::ios::binary);
    config << config_text;
  }
  if (!pty_start(s.process, PtyOptions{setup.program, setup.term, s.directory})) {
    s.failure = "cannot open a pseudo-terminal";
    return false;
  }
  return true;
}

long session_pump(Session& s, int timeout_ms, uint64_t* arrived_ns) {
  std::string chunk;
  long n = pty_read(s.process, chunk, timeout_ms, arrived_ns);
  if (n > 0) {
    vt_feed(*s.terminal, chunk);
    s.output += chunk;
    s.bytes_received += static_cast<uint64_t>(n);
  }
  return n;
}

bool session_wait(Session& s, const ScreenTest& test, const std::string& what, int timeout_ms,
                  uint64_t* when_ns) {
  if (!s.failure.empty()) return false;
  uint64_t deadline = monotonic_ns() + static_cast<uint64_t>(timeout_ms) * NS_PER_MS;
  // The wanted screen may already be there, with no more bytes to come; the time given is then
  // that of the check.
  if (test(vt_screen(*s.terminal))) {
    if (when_ns) *when_ns = monotonic_ns();
    return true;
  }
  for (uint64_t now = monotonic_ns(); now < deadline; now = monotonic_ns()) {
    // Rounds up, so 0.4 ms left becomes a 1 ms wait instead of a busy loop with a timeout of 0.
    int slice = static_cast<int>((deadline - now) / NS_PER_MS) + 1;
    uint64_t arrived = 0;
    long n = session_pump(s, slice < WAIT_SLICE_MS ? slice : WAIT_SLICE_MS, &arrived);
    if (n < 0) {
      s.failure = "the program ended while waiting for " + what;
      return false;
    }
    // Only new bytes can change the screen, so a timeout needs no new test.
    if (n > 0 && test(vt_screen(*s.terminal))) {
      if (when_ns) *when_ns = arrived;
      return true;
    }
  }
  s.failure = "never saw " + what;
  return false;
}

bool session_wait_text(Session& s, const std::string& text, int timeout_ms) {
  return session_wait(
      s, [&](const VtScreen& screen) { return screen_has_text(screen, text); }, "\"" + text + "\"",
      timeout_ms);
}

uint64_t session_settle(Session& s, int quiet_ms, int max_ms) {
  uint64_t start = monotonic_ns(), read = 0;
  uint64_t deadline = start + static_cast<uint64_t>(max_ms) * NS_PER_MS;
  // The limit is checked between reads, so the last one may run past it by up to quiet_ms.
  while (monotonic_ns() < deadline) {
    long n = session_pump(s, quiet_ms);
    if (n <= 0) break;
    read += static_cast<uint64_t>(n);
  }
  return read;
}

void session_keys(Session& s, const std::string& bytes) {
  pty_send(s.process, bytes);
}

void session_end(Session& s) {
  pty_terminate(s.process);
  if (!s.directory.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(s.directory, ignored);
    // Makes a second call skip the removal.
    s.directory.clear();
  }
}

// Rows are searched one by one, so text that wraps onto the next row isn't found.
bool screen_has_text(const VtScreen& screen, const std::string& text) {
  for (int r = 0; r < screen.rows; ++r)
    if (vt_row_text(screen, r).find(text) != std::string::npos) return true;
  return false;
}
