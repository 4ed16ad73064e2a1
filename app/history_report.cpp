/*
 * Turns the lines of the saved record of games into a report, with two tables and a bar chart, or
 * into comma-separated values written afresh. print_history finds the path and picks one of two
 * readers, each of which gives record_file_read a callback and a context to collect into. For the
 * report the lines gather in a HistoryTally, and the text is built only once the read has ended
 * without error; for the export each game goes out as it is read. Both callbacks pass over empty
 * lines and headers and leave the rest to parse_history_line, so they skip and count the same
 * lines.
 */
#include "app/history_report.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "app/exit_status.h"
#include "app/history.h"
#include "app/settings.h"
#include "platform/locale_text.h"
#include "platform/record_file.h"

namespace {

constexpr std::size_t PATH_CAP = 4096;
constexpr const char* BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// The date as decimal digits: 3 May 2024 is 2024 * 10000 + 5 * 100 + 3 = 20240503. Keys therefore
// sort by date, and the chart takes them apart with the same two constants.
constexpr int DAY_KEY_YEAR = 10000, DAY_KEY_MONTH = 100;

// The tables' columns: the date, the level and the edition left-aligned,
// the numbers right-aligned under their headings.
constexpr int LEVEL_WIDTH = 10;
constexpr const char* GAMES_HEADING =
    "Fecha             Dificultad Inicial Jugadas Aciertos Más largo Total Edición\n";
// The widths add up to the heading's columns: 18 up to the level, 10 for the level, then 8, 8, 9,
// 10 and 6. The level has no width here because padded() has already filled it; change a heading
// and its width together.
constexpr const char* GAME_ROW = "%04d-%02d-%02d %02d:%02d  %s%8d%8d%9d%10d%6d %s\n";
constexpr const char* BESTS_HEADING = "Dificultad Partidas Mejor total Más largo\n";
constexpr const char* BEST_ROW = "%s%9ld%12d%10d\n";

// The chart: the date, the level of the day's best game and the total, then
// the bar from an axis at zero, to the left for a total below zero. Each
// cell holds two halves of the scale.
constexpr int CHART_LEVEL_WIDTH = 5;
// This head takes 22 columns while the total fits in four characters. With the axis and at most 57
// cells of bar (56, and one more when both the longest bars end in a half) a row reaches 80
// columns.
constexpr const char* CHART_ROW_HEAD = "%04d-%02d-%02d %s %4d ";
constexpr int CHART_CELLS = 56;
constexpr int HALVES_PER_CELL = 2;

// Strings and not single characters, since a block glyph is several bytes in UTF-8. Each one fills
// one column, so bars are counted in cells and not in bytes.
struct ChartGlyphs {
  const char* full;
  const char* left_half;   // the end of a bar to the right
  const char* right_half;  // the end of a bar to the left
  const char* axis;
};
constexpr ChartGlyphs BLOCK_GLYPHS = {"█", "▌", "▐", "│"};
constexpr ChartGlyphs PLAIN_GLYPHS = {"#", "+", "+", "|"};

constexpr const char* TITLE_ONE = "Historial: 1 partida.\n";
constexpr const char* TITLE_MANY = "Historial: %ld partidas.\n";
constexpr const char* LAST_GAMES_TITLE = "\nLas últimas partidas:\n";
constexpr const char* BESTS_TITLE = "\nMejores marcas:\n";
constexpr const char* CHART_TITLE = "\nMejor total de cada día (últimos 30 días con partidas):\n";
constexpr const char* LEGEND = "\nMás largo: cifras del número más largo acertado.\n";
constexpr const char* SKIPPED_ONE = "Se ha saltado 1 línea que no se puede leer.\n";
constexpr const char* SKIPPED_MANY = "Se han saltado %ld líneas que no se pueden leer.\n";
constexpr const char* NO_GAMES = "No hay partidas en el historial.\n";
constexpr const char* NO_GAMES_SKIPPED_ONE =
    "No hay partidas en el historial (1 línea no se puede leer).\n";
constexpr const char* NO_GAMES_SKIPPED_MANY =
    "No hay partidas en el historial (%ld líneas no se pueden leer).\n";
constexpr const char* NO_RECORD =
    "No hay partidas en el historial: se guardan con «Historial S» en el fichero de "
    "configuración.\n";
constexpr const char* EXPORT_SKIPPED_ONE =
    "memorilux: se ha saltado 1 línea del historial que no se puede leer.\n";
constexpr const char* EXPORT_SKIPPED_MANY =
    "memorilux: se han saltado %ld líneas del historial que no se pueden leer.\n";
constexpr const char* NO_STATE_FOLDER =
    "memorilux: no se sabe dónde está el historial: ni XDG_STATE_HOME ni HOME dicen la carpeta "
    "personal.\n";
constexpr const char* PATH_TOO_LONG =
    "memorilux: la ruta del historial es más larga de lo que admite el sistema.\n";
constexpr const char* CANNOT_READ = "memorilux: no se puede leer el historial ";

void append_format(std::string& out, const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // vsnprintf returns the length the whole text would have had, which can be more than the buffer
  // holds; the minimum keeps to the 255 bytes really written. A negative result, a failed
  // conversion, adds nothing.
  if (n > 0) out.append(buffer, std::min(static_cast<std::size_t>(n), sizeof buffer - 1));
}

// Plain ASCII text padded with blanks to a width.
std::string padded(const char* text, int width) {
  std::string s = text;
  // Counts bytes, which are columns only for ASCII. A longer text is left whole and not cut.
  if (static_cast<int>(s.size()) < width) s.append(static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

// The header, also after a byte order mark (a spreadsheet's save adds one).
bool is_header(const char* line, std::size_t length) {
  std::size_t mark = std::strlen(BYTE_ORDER_MARK);
  if (length >= mark && std::memcmp(line, BYTE_ORDER_MARK, mark) == 0) {
    line += mark;
    length -= mark;
  }
  std::size_t n = std::strlen(HISTORY_HEADER);
  // The lengths are compared first, so line[n] is read only when the line has that byte and memcmp
  // never runs past its end.
  return (length == n || (length == n + 1 && line[n] == '\r')) &&
         std::memcmp(line, HISTORY_HEADER, n) == 0;
}

int day_key(const LocalTime& t) {
  return t.year * DAY_KEY_YEAR + t.month * DAY_KEY_MONTH + t.day;
}

void add_last_games(std::string& out, const HistoryTally& tally) {
  out += LAST_GAMES_TITLE;
  out += GAMES_HEADING;
  int count = static_cast<int>(std::min<long>(tally.games, HISTORY_LAST_GAMES));
  // Until the ring is full the oldest game is in slot 0; after that it is in last_next, the next
  // slot to be overwritten. After 13 games last_next is 3, and slots 3 to 9 and then 0 to 2 give
  // games 4 to 13. The order is that of the file, not of the dates.
  int first = count < HISTORY_LAST_GAMES ? 0 : tally.last_next;
  for (int i = 0; i < count; ++i) {
    const GameRecord& g = tally.last[(first + i) % HISTORY_LAST_GAMES];
    const LocalTime& t = g.when;
    append_format(out, GAME_ROW, t.year, t.month, t.day, t.hour, t.minute,
                  padded(level_name(g.difficulty), LEVEL_WIDTH).c_str(), g.first_length, g.plays,
                  g.plays_right, g.longest_right, g.total, edition_name(g.edition));
  }
}

void add_bests(std::string& out, const HistoryTally& tally) {
  out += BESTS_TITLE;
  out += BESTS_HEADING;
  for (uint8_t d = 0; d < HISTORY_LEVELS; ++d) {
    const HistoryTally::Level& level = tally.levels[d];
    // A level without games still holds a best total of 0, which would look like a real mark.
    if (level.games == 0) continue;
    append_format(out, BEST_ROW, padded(level_name(d), LEVEL_WIDTH).c_str(), level.games,
                  level.best_total, level.longest_right);
  }
}

// Halves of a cell for a total, on a scale where the widest bars fill the
// chart; at least one half for any total but zero.
int halves(int total, int span) {
  // The span is zero when every total shown is zero, and would be divided by below.
  if (total == 0 || span == 0) return 0;
  int magnitude = total < 0 ? -total : total;
  // With totals from -10 to 50 the span is 60: 50 gives 50 * 112 / 60 = 93 halves, and -10 gives
  // 18.
  return std::max(1, magnitude * CHART_CELLS * HALVES_PER_CELL / span);
}

void repeat(std::string& out, const char* text, int times) {
  for (int i = 0; i < times; ++i) out += text;
}

void add_chart(std::string& out, const HistoryTally& tally, ChartStyle style) {
  const ChartGlyphs& g = style == ChartStyle::blocks ? BLOCK_GLYPHS : PLAIN_GLYPHS;
  std::vector<std::pair<int, HistoryTally::DayBest>> days(tally.days.begin(), tally.days.end());
  // The map runs in order of date, so the days dropped from the front are the oldest.
  if (days.size() > HISTORY_CHART_DAYS) days.erase(days.begin(), days.end() - HISTORY_CHART_DAYS);
  // Both start at zero so that the axis is always on the scale, even when all the totals have the
  // same sign.
  int highest = 0, lowest = 0;
  for (const auto& [key, best] : days) {
    highest = std::max(highest, best.total);
    lowest = std::min(lowest, best.total);
  }
  int span = highest - lowest;
  // Rounded up, since an odd half still takes a whole cell. Every row puts its axis after this
  // many cells, which keeps it in one column.
  int left_cells = (halves(lowest, span) + 1) / HALVES_PER_CELL;
  out += CHART_TITLE;
  for (const auto& [key, best] : days) {
    append_format(out, CHART_ROW_HEAD, key / DAY_KEY_YEAR, key / DAY_KEY_MONTH % DAY_KEY_MONTH,
                  key % DAY_KEY_MONTH,
                  padded(level_name(best.difficulty), CHART_LEVEL_WIDTH).c_str(), best.total);
    int h = halves(best.total, span);
    int full = h / HALVES_PER_CELL, part = h % HALVES_PER_CELL;
    if (best.total < 0) {
      // Never below zero: no total here is lower than the lowest, so no bar to the left needs more
      // than left_cells. The half comes first because the bar's tip is at its left end.
      out.append(static_cast<std::size_t>(left_cells - full - part), ' ');
      repeat(out, g.right_half, part);
      repeat(out, g.full, full);
      out += g.axis;
    } else {
      out.append(static_cast<std::size_t>(left_cells), ' ');
      out += g.axis;
      repeat(out, g.full, full);
      repeat(out, g.left_half, part);
    }
    out += '\n';
  }
}

// The text for one is added as it stands; the other is a format that must take exactly one long.
void add_count(std::string& out, long count, const char* one, const char* many) {
  if (count == 1)
    out += one;
  else
    append_format(out, many, count);
}

const char* read_failure(FileError error) {
  switch (error) {
    case FileError::not_regular:
      return "no es un fichero normal";
    case FileError::no_permission:
      return "no hay permiso para leerlo";
    default:
      return "falló la lectura";
  }
}

void tally_line(void* context, const char* line, std::size_t length, bool whole) {
  history_tally_line(*static_cast<HistoryTally*>(context), line, length, whole);
}

// The export: the header, then each line that reads as a game, written again
// from what was read. The header waits for the file to be open, so that a
// record that can't be read gives nothing on the output.
struct Export {
  std::FILE* out;
  bool header_written = false;
  long skipped = 0;
};

// Writes only the first time, so it can be called before every line and again after the read.
void write_header(Export& e) {
  if (e.header_written) return;
  std::fputs(HISTORY_HEADER, e.out);
  std::fputc('\n', e.out);
  e.header_written = true;
}

void export_line(void* context, const char* line, std::size_t length, bool whole) {
  auto* e = static_cast<Export*>(context);
  write_header(*e);
  GameRecord game{};
  if (length == 0 || is_header(line, length)) return;
  if (!whole || !parse_history_line(line, length, &game)) {
    ++e->skipped;
    return;
  }
  char text[HISTORY_LINE_CAP];
  std::size_t n = format_history_line(game, text, sizeof text);
  // The newline takes the place of the terminator, so the line still fits in the buffer; fwrite is
  // given the length and needs no terminator.
  text[n] = '\n';
  std::fwrite(text, 1, n + 1, e->out);
}

void put_text(std::FILE* stream, const std::string& utf8) {
  put_locale_text(stream, utf8.c_str());
}

}  // namespace

void history_tally_line(HistoryTally& tally, const char* line, std::size_t length, bool whole) {
  if (length == 0 || is_header(line, length)) return;
  GameRecord game{};
  if (!whole || !parse_history_line(line, length, &game)) {
    ++tally.skipped;
    return;
  }
  ++tally.games;
  tally.last[tally.last_next] = game;
  tally.last_next = (tally.last_next + 1) % HISTORY_LAST_GAMES;
  // The index relies on parse_history_line having refused any difficulty out of range.
  HistoryTally::Level& level = tally.levels[game.difficulty];
  // The first game of a level sets the best total whatever its sign: a lone -5 stays -5 instead of
  // losing to the initial 0. The level's count must go up only after this test.
  level.best_total = level.games == 0 ? game.total : std::max(level.best_total, int{game.total});
  level.longest_right = std::max(level.longest_right, int{game.longest_right});
  ++level.games;
  // try_emplace leaves a day already present untouched. The comparison below is strict, so on a
  // tie the earlier game in the file keeps the day, and its difficulty is the one charted.
  auto [day, is_new] = tally.days.try_emplace(day_key(game.when),
                                              HistoryTally::DayBest{game.total, game.difficulty});
  if (!is_new && game.total > day->second.total)
    day->second = HistoryTally::DayBest{game.total, game.difficulty};
}

std::string history_report(const HistoryTally& tally, ChartStyle style) {
  std::string out;
  if (tally.games == 0) {
    if (tally.skipped == 0)
      out += NO_GAMES;
    else
      add_count(out, tally.skipped, NO_GAMES_SKIPPED_ONE, NO_GAMES_SKIPPED_MANY);
    return out;
  }
  add_count(out, tally.games, TITLE_ONE, TITLE_MANY);
  add_last_games(out, tally);
  add_bests(out, tally);
  add_chart(out, tally, style);
  out += LEGEND;
  if (tally.skipped > 0) add_count(out, tally.skipped, SKIPPED_ONE, SKIPPED_MANY);
  return out;
}

namespace {

// With no record the export is the header alone, and says why on err.
FileError print_export(const char* path, std::FILE* out, std::FILE* err) {
  Export e{out};
  FileError error = record_file_read(path, -1, export_line, &e);
  if (error == FileError::missing) {
    write_header(e);
    put_locale_text(err, NO_RECORD);
    return FileError::none;
  }
  // A file without a single line never reaches export_line, so its header is written here. After a
  // failed read it is not, though lines already exported stay on the output.
  if (error == FileError::none) write_header(e);
  if (e.skipped > 0) {
    std::string note;
    add_count(note, e.skipped, EXPORT_SKIPPED_ONE, EXPORT_SKIPPED_MANY);
    put_text(err, note);
  }
  return error;
}

FileError print_report(const char* path, std::FILE* out) {
  HistoryTally tally;
  FileError error = record_file_read(path, -1, tally_line, &tally);
  if (error == FileError::missing) {
    put_locale_text(out, NO_RECORD);
    return FileError::none;
  }
  // Nothing has been printed yet, so a read that fails midway gives no partial report.
  if (error != FileError::none) return error;
  bool utf8 = text_charset_of_locale() == TextCharset::utf8;
  put_text(out, history_report(tally, utf8 ? ChartStyle::blocks : ChartStyle::plain));
  return error;
}

}  // namespace

int print_history(HistoryView view, std::FILE* out, std::FILE* err) {
  char path[PATH_CAP];
  FileError where = history_file_path(path, sizeof path);
  if (where != FileError::none) {
    put_locale_text(err, where == FileError::name_too_long ? PATH_TOO_LONG : NO_STATE_FOLDER);
    return EXIT_CANNOT_START;
  }
  FileError error =
      view == HistoryView::csv ? print_export(path, out, err) : print_report(path, out);
  if (error == FileError::none) return EXIT_NORMAL;
  // A missing record never gets here: both readers turn it into a message and a normal exit.
  put_text(err, CANNOT_READ + std::string(path) + ": " + read_failure(error) + ".\n");
  return EXIT_CANNOT_START;
}
