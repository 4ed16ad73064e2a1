// Runs the whole program on the scripted device, for sweeps, fuzzing and soak
// runs. The caller queues keys first; when they run out, the session feeds a
// cycle of keys that leaves any screen (Space, Esc, Esc, Enter) a bounded
// number of times, so a run shows that the program can always still be left.
#pragma once

#include <string>
#include <vector>

struct SessionResult {
  bool ended;          // run_program returned
  int leave_cycles;    // cycles of leaving keys it took
  std::string error;   // why it did not end, when it did not
};

inline constexpr int DEFAULT_LEAVE_CYCLES = 200;

// Resets the settings and toolkit globals, then runs the program with the given
// arguments (argv[0] included) on the already installed scripted device.
SessionResult run_whole_program(const std::vector<std::string>& args,
                                int max_leave_cycles = DEFAULT_LEAVE_CYCLES);
