// The table of figures against their goals, in Markdown, one column per
// program measured.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "bench/history_bench.h"
#include "bench/scenarios.h"

struct ProgramFigures {
  std::string label;
  std::vector<std::vector<StateRun>> states;  // [state][run]
  StartupRuns startup;
  SessionRun session;
  HistoryRuns history;
  TableRuns table_off, table_on;  // the record of games off and on
};

struct ReportSettings {
  int runs, idle_seconds, startup_runs;
  std::string term;
};

// Prints the table; true when every goal is met by every program.
bool print_report(std::FILE* out, const ReportSettings& settings,
                  const std::vector<ProgramFigures>& programs);

// Each keystroke's bytes, escapes written out, for finding where they go.
void print_keystroke_bytes(std::FILE* out, const std::vector<ProgramFigures>& programs);

double median(std::vector<double> values);
