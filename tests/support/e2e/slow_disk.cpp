/*
 * Turns a folder and a hold time into the environment that preloads the shim, either as pairs or
 * as shell words quoted from those same pairs, and kills the processes listed in the shim's file.
 */
#include "support/e2e/slow_disk.h"

#include <signal.h>

#include <cstdio>
#include <fstream>

#include "support/common/shell_command.h"

std::vector<std::pair<std::string, std::string>> slow_disk_variables(const std::string& folder,
                                                                     int hold_ms,
                                                                     const std::string& pids_file) {
  // A sanitized program takes a preloaded library after its own runtime.
  return {{"ASAN_OPTIONS", "verify_asan_link_order=0"},
          {"LD_PRELOAD", SLOW_DISK_SHIM},
          {"MEMORILUX_TEST_SLOW_DISK", folder},
          {"MEMORILUX_TEST_SLOW_DISK_MS", std::to_string(hold_ms)},
          {"MEMORILUX_TEST_SLOW_DISK_PIDS", pids_file}};
}

std::string slow_disk_environment(const std::string& folder, int hold_ms,
                                  const std::string& pids_file) {
  std::string words;
  for (const auto& [name, value] : slow_disk_variables(folder, hold_ms, pids_file))
    words += (words.empty() ? "" : " ") + name + "=" + shell_quote(value);
  return words;
}

void slow_disk_end_held(const std::string& pids_file) {
  std::ifstream in(pids_file);
  // Ids of 1 or less are skipped, since kill() takes 0 and negative values as groups of processes;
  // a missing file ends the loop at once.
  for (int pid = 0; in >> pid;)
    if (pid > 1) kill(pid, SIGKILL);
  std::remove(pids_file.c_str());
}
