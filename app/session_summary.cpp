#include "app/session_summary.h"

#include <algorithm>
#include <string>

#include "app/history.h"
#include "app/results.h"
#include "platform/locale_text.h"

SessionSummary session_summary = {0, 0, 0};

namespace {
constexpr const char* SUMMARY_FORMAT =
    "Partidas: %d. Mejor total: %d %s. Número más largo acertado: %d %s.\n";
constexpr int SUMMARY_CAP = 128;

constexpr unsigned char FIRST_PRINTABLE = 0x20, DELETE = 0x7F;

// The text with each control character written out (\n, \t, \x1b...), so
// that a path holding one can't split the line or reach the terminal.
std::string with_controls_shown(const std::string& text) {
  std::string shown;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= FIRST_PRINTABLE && byte != DELETE) {
      shown += c;
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    }
  }
  return shown;
}

// Spanish counts 1 and -1 in the singular, every other number in the plural.
const char* counted(int n, const char* one, const char* many) {
  return n == 1 || n == -1 ? one : many;
}
}  // namespace

void session_summary_reset() {
  session_summary = SessionSummary{0, 0, 0};
}

void session_summary_add_game(const char* const* proposed, const char* const* answers,
                              uint8_t plays, uint8_t first_length, uint8_t max_length) {
  GameOutcome outcome = game_outcome(proposed, answers, plays, first_length, max_length);
  SessionSummary& s = session_summary;
  // The first game sets the best total outright: totals can be negative, and a lone game of -5
  // would otherwise lose to the initial 0.
  s.best_total = s.games_finished == 0 ? outcome.total : std::max(s.best_total, outcome.total);
  ++s.games_finished;
  s.longest_right = std::max(s.longest_right, static_cast<int>(outcome.longest_right));
}

void session_summary_line(const SessionSummary& summary, char* out, int cap) {
  if (cap <= 0) return;
  out[0] = '\0';
  if (summary.games_finished <= 0) return;
  std::snprintf(out, static_cast<std::size_t>(cap), SUMMARY_FORMAT, summary.games_finished,
                summary.best_total, counted(summary.best_total, "punto", "puntos"),
                summary.longest_right, counted(summary.longest_right, "cifra", "cifras"));
}

std::string session_summary_text() {
  char line[SUMMARY_CAP];
  session_summary_line(session_summary, line, SUMMARY_CAP);
  if (!line[0]) return "";
  // What the record has to say goes on the same line, before its newline.
  std::string text = line;
  std::size_t end = text.back() == '\n' ? text.size() - 1 : text.size();
  text.insert(end, with_controls_shown(history_summary_text()));
  return text;
}

void print_session_summary(std::FILE* stream) {
  std::string text = session_summary_text();
  if (!text.empty()) put_locale_text(stream, text.c_str());
}
