// The record of games under measurement: `memorilux --historial` and
// `--historial=csv` on a large record, and whether appending a finished game
// delays the results table.
#pragma once

#include <string>
#include <vector>

#include "bench/session.h"

inline constexpr int HISTORY_BENCH_GAMES = 100000;

struct HistoryRuns {
  std::vector<double> report_ms;  // from the fork to the end of the program
  std::vector<double> export_ms;
  std::string failure;
};

// Runs each command `runs` times on a record of `games` games made up in a
// private folder, with the output in a file.
HistoryRuns measure_history_report(const BenchSetup& program, int games, int runs);

struct TableRuns {
  std::vector<double> table_ms;     // from the last answer's Enter to the results table shown
  std::vector<double> question_ms;  // and to the question that follows it
  std::string failure;
};

// Games of seven plays, every answer right, in one session with the record
// of games off or on (in the session's own home folder).
TableRuns measure_results_table(const BenchSetup& program, bool record, int games);
