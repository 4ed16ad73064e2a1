/*
 * Reduces the raw runs of each program to table cells, prints them as a Markdown table and gives
 * the verdict on the goals. Each kind of measurement has a function that turns its runs into a
 * Cell, a text with a met flag, usually by way of the median; a measurement that is absent comes
 * out as a cell that is not met. print_report collects the cells into rows, one cell per program,
 * prints them in that order and combines their flags into its return value. The rows for waiting
 * states rely on the figures having the same state order as waiting_states(). The keystroke dump
 * is separate and has no effect on the verdict.
 */
#include "bench/report.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

// The goals.
constexpr double IDLE_CPU_PERCENT = 1.0;
// A keystroke may cost up to twice what least_update works out for the same change of screen.
constexpr double KEY_BYTES_RATIO = 2.0;
constexpr double STARTUP_MS = 50.0;
constexpr double PEAK_RSS_MIB = 8.0;
// Both slacks are inclusive and work in either direction: the median must lie from 995 to 1005 ms,
// and each single play from 980 to 1020 ms.
constexpr double SHOWN_MS = 1000.0, SHOWN_MEDIAN_SLACK_MS = 5.0, SHOWN_ANY_SLACK_MS = 20.0;
constexpr double HISTORY_MS = 200.0;
constexpr double TABLE_DELAY_MS = 1.0;     // what the record may add to the table's appearance
constexpr double QUESTION_DELAY_MS = 5.0;  // and to the question after it, the append included

constexpr double KIB_PER_MIB = 1024.0;

// One program's entry in one row. A false met covers both a missed goal and a figure that could
// not be taken; only the text tells them apart.
struct Cell {
  std::string text;
  bool met;
};

// The arguments all arrive as doubles, so fmt may use only floating-point conversions; counts are
// therefore printed with %.0f. Arguments that fmt doesn't use are ignored, and a result longer
// than 199 bytes is cut.
std::string format(const char* fmt, double a, double b = 0, double c = 0, double d = 0) {
  char buf[200];
  std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
  return buf;
}

std::string first_failure(const std::vector<StateRun>& runs) {
  for (const StateRun& r : runs)
    if (!r.failure.empty()) return r.failure;
  return "";
}

Cell not_measured(const std::string& why) {
  return {"not measured: " + why, false};
}

// Runs with a negative cpu_percent have no figure and are left out, so a failure is reported only
// when no run is left. A run that failed later, at its keystroke, still counts here. Bytes written
// while idle are shown but don't affect the goal.
Cell idle_cell(const std::vector<StateRun>& runs) {
  std::string failure = first_failure(runs);
  std::vector<double> cpu, written;
  for (const StateRun& r : runs)
    if (r.cpu_percent >= 0) cpu.push_back(r.cpu_percent), written.push_back(r.idle_bytes);
  if (cpu.empty()) return not_measured(failure.empty() ? "no run" : failure);
  double m = median(cpu);
  std::string text = format("%.2f %%", m);
  if (median(written) > 0) text += format(", %.0f B written while idle", median(written));
  return {text, m < IDLE_CPU_PERCENT};
}

// Stricter than idle_cell: one failed run makes the whole cell unmeasured.
Cell key_cell(const WaitingState& state, const std::vector<StateRun>& runs) {
  std::string failure = first_failure(runs);
  if (!failure.empty()) return not_measured(failure);
  std::vector<double> bytes, least, cells, reset;
  bool full_redraw = false;
  for (const StateRun& r : runs) {
    bytes.push_back(r.key_bytes), least.push_back(r.least_bytes), cells.push_back(r.changed_cells);
    reset.push_back(r.trailing_reset);
    // A full redraw in a single run is enough to miss the goal; a median would hide it.
    full_redraw = full_redraw || r.full_redraw;
  }
  double b = median(bytes), l = median(least), c = median(cells);
  std::string text = format("%.0f B", b);
  if (median(reset) > 0)
    text += format(" (%.0f B of them resetting the colours after the last cell)", median(reset));
  text += format("; least %.0f B for %.0f cell", l, c) + (c == 1 ? "" : "s");
  text += format(" (%.2f×)", l > 0 ? b / l : 0);
  if (full_redraw) text += "; redraws the whole screen";
  // Three conditions together: the ratio, no full redraw, and the state's own limit, where 0 means
  // none. With a least of 12 B, 24 B passes and 25 B doesn't. With a least of 130 B and a limit of
  // 250, 255 B is within the ratio but still misses.
  bool met =
      b <= KEY_BYTES_RATIO * l && !full_redraw && (state.key_limit == 0 || b < state.key_limit);
  return {text, met};
}

// A failure rejects the cell even if some times were collected, because measure_startup stops at
// its first failure and the sample is then incomplete.
Cell startup_cell(const StartupRuns& s) {
  if (s.ms.empty() || !s.failure.empty())
    return not_measured(s.failure.empty() ? "no run" : s.failure);
  auto [lo, hi] = std::minmax_element(s.ms.begin(), s.ms.end());
  double m = median(s.ms);
  return {format("%.1f ms (%.1f to %.1f)", m, *lo, *hi), m < STARTUP_MS};
}

// A negative peak means that no reading of the memory was obtained.
Cell rss_cell(const SessionRun& s) {
  if (s.peak_rss_kib < 0) return not_measured(s.failure.empty() ? "no session" : s.failure);
  double mib = s.peak_rss_kib / KIB_PER_MIB;
  return {format("%.2f MiB", mib), mib < PEAK_RSS_MIB};
}

// A session that broke off still shows the median of the plays it completed, followed by the
// reason, but it can't meet the goal.
Cell shown_median_cell(const SessionRun& s) {
  if (s.shown_ms.empty()) return not_measured(s.failure.empty() ? "no play" : s.failure);
  double m = median(s.shown_ms);
  std::string text = format("%.1f ms over %.0f plays", m, static_cast<double>(s.shown_ms.size()));
  if (!s.failure.empty()) text += " (then: " + s.failure + ")";
  return {text, std::fabs(m - SHOWN_MS) <= SHOWN_MEDIAN_SLACK_MS && s.failure.empty()};
}

// Judges each recorded play by itself, so one display of 1021 ms misses the goal even when the
// median is exact. The reason for a session cut short appears in the median's cell.
Cell shown_extremes_cell(const SessionRun& s) {
  if (s.shown_ms.empty()) return not_measured(s.failure.empty() ? "no play" : s.failure);
  auto [lo, hi] = std::minmax_element(s.shown_ms.begin(), s.shown_ms.end());
  int outside = 0;
  for (double ms : s.shown_ms)
    if (std::fabs(ms - SHOWN_MS) > SHOWN_ANY_SLACK_MS) ++outside;
  return {format("%.1f to %.1f ms, %.0f outside", *lo, *hi, outside), outside == 0};
}

Cell history_cell(const std::vector<double>& ms, const std::string& failure) {
  if (!failure.empty() || ms.empty()) return not_measured(failure.empty() ? "no run" : failure);
  auto [lo, hi] = std::minmax_element(ms.begin(), ms.end());
  double m = median(ms);
  return {format("%.1f ms (%.1f to %.1f)", m, *lo, *hi), m < HISTORY_MS};
}

// The record on against off: medians of each, and the difference.
Cell delay_cell(const std::vector<double>& off, const std::vector<double>& on,
                const std::string& failure, double limit_ms) {
  if (!failure.empty() || off.empty() || on.empty())
    return not_measured(failure.empty() ? "no game" : failure);
  // Compares the two medians, not game by game. The difference may be negative, hence the sign in
  // the format, and then meets the goal: off 3.20 ms and on 3.90 ms gives +0.70 ms, within a limit
  // of 1.
  double a = median(off), b = median(on);
  return {format("off %.2f ms, on %.2f ms (%+.2f ms) over %.0f games each", a, b, b - a,
                 static_cast<double>(on.size())),
          b - a < limit_ms};
}

// Uses the first "model name" line; the text starts two characters after the colon, past the colon
// itself and the space. Without such a line the fallback is returned.
std::string cpu_model() {
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  while (std::getline(info, line))
    if (line.rfind("model name", 0) == 0) {
      size_t colon = line.find(':');
      return colon == std::string::npos ? line : line.substr(colon + 2);
    }
  return "unknown CPU";
}

}  // namespace

// Works on its own copy, so the caller's order is kept. An even count averages the middle two: 4,
// 1, 3, 2 gives 2.5. An empty list gives 0, so callers that must tell "no data" from zero check
// for it first.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool print_report(std::FILE* out, const ReportSettings& settings,
                  const std::vector<ProgramFigures>& programs) {
  struct Row {
    std::string measure, goal;
    std::vector<Cell> cells;
  };
  std::vector<Row> rows;
  const auto& states = waiting_states();
  std::string idle_goal = format("< 1 %% of a core over %.0f s", settings.idle_seconds);
  // st indexes both the states and each program's figures, so every p.states needs one entry per
  // waiting state, as measure_waiting_states returns it.
  for (size_t st = 0; st < states.size(); ++st) {
    Row row{"Idle CPU, " + std::string(states[st].name), idle_goal, {}};
    for (const auto& p : programs) row.cells.push_back(idle_cell(p.states[st]));
    rows.push_back(row);
  }
  for (size_t st = 0; st < states.size(); ++st) {
    // A state without a key is measured only for idle CPU and gets no row here.
    if (!states[st].key) continue;
    std::string goal = "≤ 2× least, no full redraw";
    if (states[st].key_limit)
      goal += format(", < %.0f B", static_cast<double>(states[st].key_limit));
    Row row{"Bytes for " + std::string(states[st].key_name), goal, {}};
    for (const auto& p : programs) row.cells.push_back(key_cell(states[st], p.states[st]));
    rows.push_back(row);
  }
  Row startup{format("Start-up to title and menu bar (median of %.0f)", settings.startup_runs),
              "< 50 ms",
              {}};
  Row rss{"Peak memory (RSS) of a whole session", "< 8 MiB", {}};
  Row shown{"One-second display, median", "1000 ± 5 ms", {}};
  Row extremes{"One-second display, every play", "1000 ± 20 ms", {}};
  for (const auto& p : programs) {
    startup.cells.push_back(startup_cell(p.startup));
    rss.cells.push_back(rss_cell(p.session));
    shown.cells.push_back(shown_median_cell(p.session));
    extremes.cells.push_back(shown_extremes_cell(p.session));
  }
  // The rows are copied into the table at this point, so their cells have to be complete before
  // it.
  rows.insert(rows.end(), {startup, rss, shown, extremes});
  std::string games = format("%.0f", HISTORY_BENCH_GAMES);
  Row report{"`--historial` on a record of " + games + " games", "< 200 ms", {}};
  Row exported{"`--historial=csv` on a record of " + games + " games", "< 200 ms", {}};
  Row table{"Results table after the last answer, record of games off and on",
            "on no more than 1 ms later",
            {}};
  Row question{"The question after the table (the append done), off and on",
               "on no more than 5 ms later",
               {}};
  for (const auto& p : programs) {
    report.cells.push_back(history_cell(p.history.report_ms, p.history.failure));
    exported.cells.push_back(history_cell(p.history.export_ms, p.history.failure));
    // Either side failing spoils the comparison; when both did, the reason from the side with the
    // record off is shown.
    std::string failure = p.table_off.failure.empty() ? p.table_on.failure : p.table_off.failure;
    table.cells.push_back(
        delay_cell(p.table_off.table_ms, p.table_on.table_ms, failure, TABLE_DELAY_MS));
    question.cells.push_back(
        delay_cell(p.table_off.question_ms, p.table_on.question_ms, failure, QUESTION_DELAY_MS));
  }
  rows.insert(rows.end(), {report, exported, table, question});

  utsname host{};
  uname(&host);
  std::fprintf(out, "Machine: %s, %ld cores (nproc), Linux %s. TERM=%s, 80×25 pty; ",
               cpu_model().c_str(), sysconf(_SC_NPROCESSORS_ONLN), host.release,
               settings.term.c_str());
  std::fprintf(out, "medians of %d runs, idle %d s.\n\n", settings.runs, settings.idle_seconds);
  std::fprintf(out, "| Measure | Goal |");
  for (const auto& p : programs) std::fprintf(out, " %s |", p.label.c_str());
  std::fprintf(out, "\n|---|---|");
  for (size_t i = 0; i < programs.size(); ++i) std::fprintf(out, "---|");
  std::fprintf(out, "\n");
  // Starts true and can only turn false: one unmet cell of any program decides the return value,
  // which main turns into the exit status.
  bool all_met = true;
  for (const Row& row : rows) {
    std::fprintf(out, "| %s | %s |", row.measure.c_str(), row.goal.c_str());
    for (const Cell& c : row.cells) {
      std::fprintf(out, " %s: %s |", c.met ? "met" : "**NOT MET**", c.text.c_str());
      all_met = all_met && c.met;
    }
    std::fprintf(out, "\n");
  }
  std::fprintf(out, "\n%s\n",
               all_met ? "Every goal is met." : "Some goals are not met (see above).");
  return all_met;
}

void print_keystroke_bytes(std::FILE* out, const std::vector<ProgramFigures>& programs) {
  const auto& states = waiting_states();
  for (const auto& p : programs)
    for (size_t st = 0; st < states.size(); ++st) {
      if (!states[st].key || p.states[st].empty()) continue;
      // Only the first run of each state is dumped, whereas the table gives medians over all of
      // them.
      const StateRun& run = p.states[st].front();
      std::fprintf(out, "%s, %s: %zu B, least %zu B\n  ", p.label.c_str(), states[st].key_name,
                   run.key_bytes, run.least_bytes);
      // The bytes have to be unsigned: as negative chars, those from 0x80 up would pass the test
      // for control characters. This way UTF-8 text goes out unchanged, and only controls and DEL
      // are escaped.
      for (unsigned char c : run.key_output) {
        if (c == 0x1b)
          std::fputs("\\e", out);
        else if (c < 0x20 || c == 0x7f)
          std::fprintf(out, "\\x%02x", c);
        else
          std::fputc(c, out);
      }
      std::fputc('\n', out);
    }
}
