// memorilux_bench: runs one or more builds of memorilux in pseudo-terminals
// with the same fixed key scripts and prints a table of figures and goals.
//   memorilux_bench [--runs N] [--idle-seconds S] [--startup-runs N] [--term T]
//                   [--show-bytes] BINARY...
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/report.h"
#include "bench/scenarios.h"

namespace {

constexpr int DEFAULT_RUNS = 3;
constexpr int DEFAULT_IDLE_SECONDS = 10;
constexpr int DEFAULT_STARTUP_RUNS = 20;
constexpr const char* DEFAULT_TERM = "xterm-256color";
// A wrong option or a path that can't be executed ends in 2, so a caller can tell it from a
// finished run whose goals were missed, which gives 1.
constexpr int EXIT_GOALS_MET = 0, EXIT_GOALS_MISSED = 1, EXIT_USAGE = 2;
constexpr int HISTORY_RUNS = 10;
constexpr int TABLE_GAMES = 3;

int usage() {
  std::fprintf(stderr,
               "usage: memorilux_bench [--runs N] [--idle-seconds S] [--startup-runs N] "
               "[--term T] [--show-bytes] BINARY...\n");
  return EXIT_USAGE;
}

// Takes a whole decimal number from 1 to 1000 and leaves *value alone otherwise. An empty text
// fails on its first character, "10x" on the character where strtol stopped, and a number too big
// for a long on the upper limit, since strtol then returns LONG_MAX.
bool read_count(const char* text, int* value) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!text[0] || *end || v < 1 || v > 1000) return false;
  *value = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ReportSettings settings{DEFAULT_RUNS, DEFAULT_IDLE_SECONDS, DEFAULT_STARTUP_RUNS, DEFAULT_TERM};
  std::vector<BenchSetup> programs;
  bool show_bytes = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // An option that lacks its value because it comes last matches none of the comparisons that
    // need has_value, so it falls through to the '-' branch and prints the usage.
    bool has_value = i + 1 < argc;
    if (std::strcmp(a, "--runs") == 0 && has_value) {
      if (!read_count(argv[++i], &settings.runs)) return usage();
    } else if (std::strcmp(a, "--idle-seconds") == 0 && has_value) {
      if (!read_count(argv[++i], &settings.idle_seconds)) return usage();
    } else if (std::strcmp(a, "--startup-runs") == 0 && has_value) {
      if (!read_count(argv[++i], &settings.startup_runs)) return usage();
    } else if (std::strcmp(a, "--term") == 0 && has_value) {
      settings.term = argv[++i];
    } else if (std::strcmp(a, "--show-bytes") == 0) {
      show_bytes = true;
    } else if (a[0] == '-') {
      return usage();
    } else {
      if (access(a, X_OK) != 0) {
        std::fprintf(stderr, "memorilux_bench: %s is not an executable file\n", a);
        return EXIT_USAGE;
      }
      // The terminal type stays empty here because --term may still follow the binary on the
      // command line; the loop after the parsing fills it in for all programs.
      programs.push_back({a, ""});
    }
  }
  if (programs.empty()) return usage();
  for (BenchSetup& p : programs) p.term = settings.term;

  std::vector<ProgramFigures> figures(programs.size());
  for (size_t i = 0; i < programs.size(); ++i) figures[i].label = programs[i].program;
  std::fprintf(stderr, "Waiting states (%d runs, %d s idle, all at once)...\n", settings.runs,
               settings.idle_seconds);
  // The result is indexed [program][state][run] in the order of programs, so states[i] belongs to
  // figures[i].
  auto states = measure_waiting_states(programs, settings.runs, settings.idle_seconds);
  for (size_t i = 0; i < programs.size(); ++i) figures[i].states = states[i];
  for (size_t i = 0; i < programs.size(); ++i) {
    std::fprintf(stderr, "Start-up of %s (%d runs)...\n", programs[i].program.c_str(),
                 settings.startup_runs);
    figures[i].startup = measure_startup(programs[i], settings.startup_runs);
    std::fprintf(stderr, "A whole session of %s...\n", programs[i].program.c_str());
    figures[i].session = measure_session(programs[i]);
    std::fprintf(stderr, "The record of games of %s (%d runs, %d games)...\n",
                 programs[i].program.c_str(), HISTORY_RUNS, TABLE_GAMES);
    figures[i].history = measure_history_report(programs[i], HISTORY_BENCH_GAMES, HISTORY_RUNS);
    // The record off and on side by side, so that neither has the quieter machine.
    std::thread off(
        [&] { figures[i].table_off = measure_results_table(programs[i], false, TABLE_GAMES); });
    // Runs on this thread while the other one fills table_off. The two write different members of
    // figures[i], and the join has both finished before the next program starts or the report
    // reads them.
    figures[i].table_on = measure_results_table(programs[i], true, TABLE_GAMES);
    off.join();
  }
  // Goes to stderr, like the progress lines, so that stdout carries the table alone and can be
  // redirected to a file.
  if (show_bytes) print_keystroke_bytes(stderr, figures);
  bool met = print_report(stdout, settings, figures);
  return met ? EXIT_GOALS_MET : EXIT_GOALS_MISSED;
}
