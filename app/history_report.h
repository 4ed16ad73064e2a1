// What `memorilux --historial` shows of the record of games: the last ten
// games as a table, each difficulty's best total and longest number right,
// and a chart of each day's best total over the last 30 days that had games;
// or the whole record as comma-separated values, for export. The record is
// gathered line by line, so that any store of the same lines can feed it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>

#include "app/history_line.h"

inline constexpr int HISTORY_LAST_GAMES = 10;
inline constexpr int HISTORY_CHART_DAYS = 30;
inline constexpr int HISTORY_LEVELS = 3;

struct HistoryTally {
  struct Level {
    long games = 0;
    int best_total = 0;
    int longest_right = 0;
  };
  struct DayBest {
    int total;
    uint8_t difficulty;  // of the game that made it
  };
  long games = 0;
  long skipped = 0;  // lines that are no game: cut, edited by hand, from a newer version
  GameRecord last[HISTORY_LAST_GAMES] = {};  // the latest games, a ring from last_next
  int last_next = 0;
  Level levels[HISTORY_LEVELS];
  std::map<int, DayBest> days;  // by the date as written, year * 10000 + month * 100 + day
};

// Takes in one line of the record (without its newline; whole false when it
// was too long to read whole). The header and empty lines count for nothing.
void history_tally_line(HistoryTally& tally, const char* line, std::size_t length, bool whole);

// The chart in block characters, or in plain ASCII ones.
enum class ChartStyle { blocks, plain };

// The report in UTF-8, each line ended by a newline; no line of the tables
// or the chart is wider than 80 columns.
std::string history_report(const HistoryTally& tally, ChartStyle style);

enum class HistoryView { report, csv };

// Reads the record and prints the report on out in the locale's character
// set (the chart in blocks when that is UTF-8), or the header and each line
// that reads as a game (the CSV); lines skipped and errors go to err. The
// record is only read. Returns the exit status.
int print_history(HistoryView view, std::FILE* out, std::FILE* err);
