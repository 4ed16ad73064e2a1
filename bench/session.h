// One run of the program under measurement: its pseudo-terminal, the
// terminal (libvterm) its output is played on, and waits on what that shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "bench/pty_process.h"
#include "terminal_model/vt_screen.h"

struct BenchSetup {
  std::string program;
  std::string term;
};

struct Session {
  PtyProcess process;
  VtTerminalPtr terminal;  // of the pseudo-terminal's size
  std::string directory;   // private working directory, removed at the end
  uint64_t bytes_received = 0;
  std::string output;   // what the program wrote since the caller last cleared it
  std::string failure;  // what went wrong first, empty while all is well
};

using ScreenTest = std::function<bool(const VtScreen&)>;

// Starts the program in a fresh empty directory, with a Memori.cnf holding
// config_text when that isn't empty.
bool session_start(Session& s, const BenchSetup& setup, const std::string& config_text);

// Reads whatever arrives within timeout_ms into the screen model; the number
// of bytes, 0 on timeout, -1 when the program has gone.
long session_pump(Session& s, int timeout_ms, uint64_t* arrived_ns = nullptr);

// Waits until the screen passes the test; false (with the failure noted)
// after timeout_ms or when the program ends. *when_ns: the arrival of the
// bytes that made it pass.
bool session_wait(Session& s, const ScreenTest& test, const std::string& what, int timeout_ms,
                  uint64_t* when_ns = nullptr);
bool session_wait_text(Session& s, const std::string& text, int timeout_ms = 5000);

// Reads until nothing has come for quiet_ms (at most max_ms); the bytes read.
uint64_t session_settle(Session& s, int quiet_ms, int max_ms);

void session_keys(Session& s, const std::string& bytes);

// Ends the program if it still runs and removes the directory.
void session_end(Session& s);

// Whether some row of the screen contains the UTF-8 text.
bool screen_has_text(const VtScreen& screen, const std::string& text);
