// The measurements, each driven by a fixed key script: idle CPU and the bytes
// of one keystroke in each waiting state, start-up time, the one-second
// display and the peak memory of a whole session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/session.h"

// Keys to send (maybe none), then a text to wait for on the screen.
struct RouteStep {
  const char* keys;
  const char* wait_for;
};

// A waiting state of the program and the keystroke measured in it.
struct WaitingState {
  const char* name;
  const char* config;            // Memori.cnf to start with, "" for none
  std::vector<RouteStep> route;  // from the start to the state
  const char* key;               // the keystroke measured there, null for none
  const char* key_name;
  size_t key_limit;  // bytes it may take at most, 0 when only the ratio to the least counts
};

const std::vector<WaitingState>& waiting_states();

// The number a play shows for one second: the digits inside its window while
// the frame is double; "" at any other time.
std::string number_on_screen(const VtScreen& screen);

struct StateRun {
  double cpu_percent = -1;  // user + system time over wall time
  uint64_t idle_bytes = 0;  // written while idle
  size_t key_bytes = 0;
  size_t least_bytes = 0;
  int changed_cells = 0;
  bool full_redraw = false;
  size_t trailing_reset = 0;  // bytes of attribute changes after the last cell written
  std::string key_output;     // the bytes themselves
  std::string failure;
};

// Every state of every program, runs times over, all idle in one window of
// idle_seconds: result[program][state][run].
std::vector<std::vector<std::vector<StateRun>>> measure_waiting_states(
    const std::vector<BenchSetup>& programs, int runs, int idle_seconds);

struct StartupRuns {
  std::vector<double> ms;  // from the fork to the title line and the menu bar on the screen
  std::string failure;
};

StartupRuns measure_startup(const BenchSetup& program, int runs);

struct SessionRun {
  std::vector<double> shown_ms;  // how long each number stood on the screen
  long peak_rss_kib = -1;
  std::string failure;
};

// A whole session: help pages, options, two games of ten plays typed back
// right, and leaving by the menu.
SessionRun measure_session(const BenchSetup& program);
