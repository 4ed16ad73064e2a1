// A disk that is slow or never answers under one folder, for the program run
// end to end: the shell words that load the tests' shim into it
// (tests/support/slow_disk), and the processes it held for good ended.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The variables that load the shim: each file operation under folder
// (absolute) held hold_ms, or for good when hold_ms is -1; the processes held
// for good are noted in pids_file.
std::vector<std::pair<std::string, std::string>> slow_disk_variables(const std::string& folder,
                                                                     int hold_ms,
                                                                     const std::string& pids_file);

// The same as shell words to put before the program's command.
std::string slow_disk_environment(const std::string& folder, int hold_ms,
                                  const std::string& pids_file);

// Ends (SIGKILL) each process noted in pids_file, which it removes.
void slow_disk_end_held(const std::string& pids_file);
