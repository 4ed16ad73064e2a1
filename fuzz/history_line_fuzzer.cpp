// A record of games of any contents: each line read as a game by the line
// parser, then the whole of it by the report, as `memorilux --historial`
// shows it.
// Checked: a line that reads as a game is written again, from its fields, as
// plain printable ASCII that reads back as the same game and is written the
// same way again; its fields are in range; what the report shows has no
// control character but newlines, and no line wider than 80 columns.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/history_line.h"
#include "app/history_report.h"
#include "app/settings.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr int REPORT_COLUMNS = 80;

void check_game(const GameRecord& g) {
  FUZZ_CHECK(g.difficulty < 3, "difficulty %d", g.difficulty);
  FUZZ_CHECK(g.plays == game_size(g.difficulty), "%d plays at difficulty %d", g.plays,
             g.difficulty);
  FUZZ_CHECK(g.first_length >= 1 && g.first_length <= g.plays, "first length %d", g.first_length);
  FUZZ_CHECK(g.plays_right <= g.plays && g.longest_right <= g.plays, "%d right, longest %d",
             g.plays_right, g.longest_right);
  FUZZ_CHECK(g.total >= -684 && g.total <= 684, "total %d", g.total);
  FUZZ_CHECK(g.when.month >= 1 && g.when.month <= 12 && g.when.day >= 1 && g.when.day <= 31,
             "date %d-%d", g.when.month, g.when.day);
}

void check_line(const char* text, std::size_t length) {
  GameRecord game{};
  if (!parse_history_line(text, length, &game)) return;
  check_game(game);
  char line[HISTORY_LINE_CAP];
  std::size_t n = format_history_line(game, line, sizeof line);
  FUZZ_CHECK(n > 0 && n < sizeof line - 1, "a line of %zu bytes", n);
  for (std::size_t i = 0; i < n; ++i)
    FUZZ_CHECK(line[i] >= 0x20 && line[i] < 0x7F, "byte %d in [%s]", line[i], line);
  GameRecord again{};
  FUZZ_CHECK(parse_history_line(line, n, &again), "[%s] does not read back", line);
  char line_again[HISTORY_LINE_CAP];
  format_history_line(again, line_again, sizeof line_again);
  FUZZ_CHECK(std::strcmp(line, line_again) == 0, "[%s] comes back as [%s]", line, line_again);
}

void check_report(const std::string& report) {
  int columns = 0;
  for (unsigned char c : report) {
    if (c == '\n') {
      columns = 0;
      continue;
    }
    FUZZ_CHECK(c >= 0x20 && c != 0x7F, "byte %d in the report", c);
    if ((c & 0xC0) != 0x80) ++columns;
    FUZZ_CHECK(columns <= REPORT_COLUMNS, "a line of the report is wider than %d columns",
               REPORT_COLUMNS);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  HistoryTally tally;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i < size && text[i] != '\n') continue;
    check_line(text + start, i - start);
    history_tally_line(tally, text + start, i - start, true);
    start = i + 1;
  }
  check_report(history_report(tally, ChartStyle::blocks));
  check_report(history_report(tally, ChartStyle::plain));
  return 0;
}
