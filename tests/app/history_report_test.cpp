// `memorilux --historial` on fixture records: the report's tables and chart
// as text, in UTF-8 and under the C locale; what it says of a record that is
// missing, unreadable or holds no game; and the export.
#include "app/history_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/exit_status.h"
#include "support/common/environment.h"
#include "support/common/temp_folder.h"

namespace {

// The record of the fixture: twelve games over nine days, a line edited by
// hand and a last line cut short.
const char* const FIXTURE =
    "fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,total,edicion\n"
    "2024-04-28T09:00:00+02:00,Baja,3,7,0,0,-67,terminal\n"
    "2024-04-28T21:30:00+02:00,Baja,3,7,2,4,-40,terminal\n"
    "2024-04-29T10:15:00+02:00,Baja,3,7,5,6,12,terminal\n"
    "esto no es una partida\n"
    "2024-04-30T10:15:00+02:00,Baja,3,7,7,7,50,ventana\n"
    "2024-05-01T18:00:00+02:00,Media,5,10,6,8,44,ventana\n"
    "2024-05-01T18:20:00+02:00,Baja,3,7,6,7,30,terminal\n"
    "2024-05-02T08:00:00+02:00,Alta,6,12,8,11,150,ventana\n"
    "2024-05-02T08:30:00+02:00,Alta,6,12,0,0,-400,ventana\n"
    "2024-05-03T12:00:00+02:00,Media,5,10,3,6,-20,terminal\n"
    "2024-05-04T12:00:00+02:00,Media,5,10,9,10,120,terminal\n"
    "2024-05-05T23:59:59-03:00,Baja,4,7,7,7,64,web\n"
    "2024-05-06T07:00:00-03:00,Media,5,10,7,9,80,terminal\n"
    "2024-05-06T07:10:00-03:00,Baja,3,7,7,7,5";

// The games' lines of the report, the same in every locale.
const char* const LAST_TEN_ROWS =
    "2024-04-29 10:15  Baja             3       7        5         6    12 terminal\n"
    "2024-04-30 10:15  Baja             3       7        7         7    50 ventana\n"
    "2024-05-01 18:00  Media            5      10        6         8    44 ventana\n"
    "2024-05-01 18:20  Baja             3       7        6         7    30 terminal\n"
    "2024-05-02 08:00  Alta             6      12        8        11   150 ventana\n"
    "2024-05-02 08:30  Alta             6      12        0         0  -400 ventana\n"
    "2024-05-03 12:00  Media            5      10        3         6   -20 terminal\n"
    "2024-05-04 12:00  Media            5      10        9        10   120 terminal\n"
    "2024-05-05 23:59  Baja             4       7        7         7    64 web\n"
    "2024-05-06 07:00  Media            5      10        7         9    80 terminal\n";
// Unlike the last ten rows, these count every game that reads: 6 + 4 + 2 = 12, so the two games of
// 28 April are in Baja's 6. The cut last line, also Baja, is not.
const char* const BEST_ROWS =
    "Baja              6          64         7\n"
    "Media             4         120        10\n"
    "Alta              2         150        11\n";

// Repeats a whole string because a block or axis character takes three bytes in UTF-8, which the
// filling constructor of std::string, made for one char, can't repeat. A count of zero gives an
// empty string.
std::string times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A day's row of the chart: the bar from the axis at zero, twelve cells to
// the right of the start for the lowest total of the chart, -40. Each cell is
// two halves; the scale is 112 halves for the 190 points from -40 to 150.
struct ChartRow {
  const char* head;
  // For a bar to the left, blanks, half and full add up to the twelve cells before the axis, as in
  // 6 + 1 + 5 for -20. For a bar to the right, blanks is 12 and the axis follows at once.
  int blanks, half, full;  // a bar to the left when blanks < 12
};
// One row for each day, with that day's best game: 28 April has -67 and -40 and shows -40, and 2
// May shows 150, so its -400 doesn't stretch the scale. Halves are cut, not rounded: 44 * 112 /
// 190 = 25.9 gives 25 halves, twelve full cells and one half; -40 gives 23.6, so 23 halves, eleven
// full cells and one half.
const ChartRow CHART_ROWS[] = {
    {"2024-04-28 Baja   -40 ", 0, 1, 11},  {"2024-04-29 Baja    12 ", 12, 1, 3},
    {"2024-04-30 Baja    50 ", 12, 1, 14}, {"2024-05-01 Media   44 ", 12, 1, 12},
    {"2024-05-02 Alta   150 ", 12, 0, 44}, {"2024-05-03 Media  -20 ", 6, 1, 5},
    {"2024-05-04 Media  120 ", 12, 0, 35}, {"2024-05-05 Baja    64 ", 12, 1, 18},
    {"2024-05-06 Media   80 ", 12, 1, 23},
};

// Builds the chart from CHART_ROWS for either character set. In plain characters both half cells
// are the same plus sign, so only the side of the axis tells the direction.
std::string expected_chart(bool blocks) {
  const std::string full = blocks ? "█" : "#", left = blocks ? "▐" : "+",
                    right = blocks ? "▌" : "+", axis = blocks ? "│" : "|";
  std::string chart;
  for (const ChartRow& r : CHART_ROWS) {
    chart += r.head + std::string(static_cast<std::size_t>(r.blanks), ' ');
    // The half cell is at the end of the bar away from the axis: first in a bar to the left, last
    // in one to the right. That is why the two branches add their pieces in opposite orders.
    if (r.blanks < 12)
      chart += times(r.half, left) + times(r.full, full) + axis;
    else
      chart += axis + times(r.full, full) + times(r.half, right);
    chart += "\n";
  }
  return chart;
}

// What one call left behind, with the two streams kept apart so that a test can tell the report or
// export from the notices.
struct Printed {
  int status;
  std::string out;
  std::string err;
};

// Runs print_history on two streams in memory, so no test has to redirect the real standard output
// or error.
Printed print(HistoryView view) {
  char *out_text = nullptr, *err_text = nullptr;
  std::size_t out_size = 0, err_size = 0;
  std::FILE* out = open_memstream(&out_text, &out_size);
  std::FILE* err = open_memstream(&err_text, &err_size);
  int status = print_history(view, out, err);
  // Both streams must be closed before the texts are read: open_memstream sets the pointer and the
  // size only on a flush or a close.
  std::fclose(out);
  std::fclose(err);
  Printed p{status, std::string(out_text, out_size), std::string(err_text, err_size)};
  // The buffers of open_memstream belong to the caller, and the strings in p already hold copies.
  std::free(out_text);
  std::free(err_text);
  return p;
}

// Counts the bytes that don't continue a UTF-8 character (those not of the form 10xxxxxx), so
// "día" is 3 although it has 4 bytes. This equals the width on screen only while every character
// takes one cell.
int columns(const std::string& utf8_line) {
  int n = 0;
  for (unsigned char c : utf8_line) n += (c & 0xC0) != 0x80;
  return n;
}

class HistoryReport : public ::testing::Test {
 protected:
  // Must stay declared before state, whose initializer reads temp.path; members are initialized in
  // the order of their declaration.
  TempFolder temp;
  ScopedVariable state{"XDG_STATE_HOME", (temp.path + "/estado").c_str()};
  std::string record() const { return temp.path + "/estado/memorilux/historial.csv"; }

  // The report picks its characters by the locale, so the tests start from UTF-8. setlocale
  // returns null when the system lacks the locale, and the test then stops here.
  void SetUp() override { ASSERT_TRUE(std::setlocale(LC_ALL, "C.UTF-8")); }
  // The locale belongs to the whole process; without this, the test that switches to C would leave
  // it set for whatever runs next.
  void TearDown() override { std::setlocale(LC_ALL, "C.UTF-8"); }

  // Makes the folders first, since a test starts without them. A second call in the same test
  // replaces the record, which the tests with two records count on.
  void write_record(const std::string& bytes) {
    std::filesystem::create_directories(temp.path + "/estado/memorilux");
    write_file(record(), bytes);
  }
};

}  // namespace

// The two skipped lines are the one edited by hand and the cut last one, which ends inside the
// total and has no edition. Times appear as written in the record, without seconds or offset:
// 23:59:59-03:00 is shown as 23:59.
TEST_F(HistoryReport, TheLastTenGamesTheBestsAndEachDaysBestInUtf8) {
  write_record(FIXTURE);
  Printed p = print(HistoryView::report);
  EXPECT_EQ(p.status, EXIT_NORMAL);
  EXPECT_EQ(p.err, "");
  EXPECT_EQ(p.out,
            std::string("Historial: 12 partidas.\n"
                        "\n"
                        "Las últimas partidas:\n"
                        "Fecha             Dificultad Inicial Jugadas Aciertos Más largo Total "
                        "Edición\n") +
                LAST_TEN_ROWS +
                "\n"
                "Mejores marcas:\n"
                "Dificultad Partidas Mejor total Más largo\n" +
                BEST_ROWS +
                "\n"
                "Mejor total de cada día (últimos 30 días con partidas):\n" +
                expected_chart(true) +
                "\n"
                "Más largo: cifras del número más largo acertado.\n"
                "Se han saltado 2 líneas que no se pueden leer.\n");
}

TEST_F(HistoryReport, UnderTheCLocaleTheTextIsPlainAndTheChartTooInPlainCharacters) {
  write_record(FIXTURE);
  // Comes after SetUp has chosen UTF-8 and before the printing. Accented letters are then expected
  // as their plain ones, while the rows of games and bests, plain ASCII already, stay the same.
  ASSERT_TRUE(std::setlocale(LC_ALL, "C"));
  Printed p = print(HistoryView::report);
  EXPECT_EQ(p.status, EXIT_NORMAL);
  EXPECT_EQ(p.out,
            std::string("Historial: 12 partidas.\n"
                        "\n"
                        "Las ultimas partidas:\n"
                        "Fecha             Dificultad Inicial Jugadas Aciertos Mas largo Total "
                        "Edicion\n") +
                LAST_TEN_ROWS +
                "\n"
                "Mejores marcas:\n"
                "Dificultad Partidas Mejor total Mas largo\n" +
                BEST_ROWS +
                "\n"
                "Mejor total de cada dia (ultimos 30 dias con partidas):\n" +
                expected_chart(false) +
                "\n"
                "Mas largo: cifras del numero mas largo acertado.\n"
                "Se han saltado 2 lineas que no se pueden leer.\n");
}

// Forty days of games at the extremes: the chart keeps the last thirty, and
// its widest bars, -684 and 684, fill it within 80 columns.
TEST_F(HistoryReport, TheChartShowsTheLastThirtyDaysAndFitsEightyColumns) {
  std::string bytes;
  // Days 1 to 31 fall in January and 32 to 40 in February, so day 40 is 9 February. The last
  // thirty are days 11 to 40: the first is odd, a low total, and the last is even, a high one.
  for (int day = 1; day <= 40; ++day) {
    char line[96];
    bool high = day % 2 == 0;
    // The other fields have to agree with the total or the reader would skip the line: the high
    // games start at 12 with twelve right answers, the low ones at 1 with none.
    std::snprintf(line, sizeof line, "2023-%02d-%02dT12:00:00+01:00,Alta,%d,12,%d,%d,%d,ventana\n",
                  day <= 31 ? 1 : 2, day <= 31 ? day : day - 31, high ? 12 : 1, high ? 12 : 0,
                  high ? 12 : 0, high ? 684 : -684);
    bytes += line;
  }
  write_record(bytes);
  Printed p = print(HistoryView::report);
  std::istringstream lines(p.out);
  std::vector<std::string> chart;
  bool in_chart = false;
  for (std::string line; std::getline(lines, line);) {
    // The widest chart row has 22 columns of heading, 28 cells, the axis and 28 more cells: 79 in
    // all. Columns are counted, not bytes, since each block is three bytes.
    EXPECT_LE(columns(line), 80) << line;
    // The chart's rows are those between its title and the next empty line; the title itself only
    // turns the collecting on.
    if (line.rfind("Mejor total de cada día", 0) == 0)
      in_chart = true;
    else if (line.empty())
      in_chart = false;
    else if (in_chart)
      chart.push_back(line);
  }
  ASSERT_EQ(chart.size(), 30u);
  // From -684 to 684 there are 1368 points for 112 halves, so each extreme gets 56 halves, 28 full
  // cells, and the axis stands in the middle.
  EXPECT_EQ(chart.front(), "2023-01-11 Alta  -684 " + times(28, "█") + "│");
  EXPECT_EQ(chart[1], "2023-01-12 Alta   684 " + std::string(28, ' ') + "│" + times(28, "█"));
  EXPECT_EQ(chart.back(), "2023-02-09 Alta   684 " + std::string(28, ' ') + "│" + times(28, "█"));
}

TEST_F(HistoryReport, TotalsOfZeroAndOneGameMakeBarsToo) {
  write_record(
      "2024-01-01T10:00:00+00:00,Baja,1,7,1,1,0,terminal\n"
      "2024-01-02T10:00:00+00:00,Baja,1,7,1,2,1,terminal\n");
  Printed p = print(HistoryView::report);
  EXPECT_NE(p.out.find("Historial: 2 partidas.\n"), std::string::npos) << p.out;
  // Without negative totals the axis comes straight after the heading. A total of 0 is the axis
  // alone, and 1, the whole range, takes all 112 halves, 56 cells. The line break at the start of
  // the search text ties the match to the start of a line.
  EXPECT_NE(
      p.out.find("\n2024-01-01 Baja     0 │\n2024-01-02 Baja     1 │" + times(56, "█") + "\n"),
      std::string::npos)
      << p.out;
  // A single total of 0 leaves a range of no points to divide the scale by, and the row must still
  // be drawn.
  write_record("2024-01-01T10:00:00+00:00,Baja,1,7,1,1,0,terminal\n");
  p = print(HistoryView::report);
  EXPECT_NE(p.out.find("Historial: 1 partida.\n"), std::string::npos) << p.out;
  EXPECT_NE(p.out.find("\n2024-01-01 Baja     0 │\n"), std::string::npos) << p.out;
}

TEST_F(HistoryReport, ARecordWithoutGamesIsOneLine) {
  // Has to outlive cases, which keeps only the pointer from c_str().
  std::string garbage;
  for (int i = 0; i < 1000; ++i) garbage += "x\n";
  // A missing record gets the hint on how to switch saving on; one that exists but has no game
  // doesn't. The header and an empty line aren't counted as unreadable, and the texts of the
  // unreadable lines are never printed, only their number.
  struct Case {
    const char* bytes;  // null for no record at all
    const char* out;
  } cases[] = {
      {nullptr,
       "No hay partidas en el historial: se guardan con «Historial S» en el fichero de "
       "configuración.\n"},
      {"", "No hay partidas en el historial.\n"},
      {"fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,total,"
       "edicion\n\n",
       "No hay partidas en el historial.\n"},
      {"basura\n\x1b[2Jmás\n", "No hay partidas en el historial (2 líneas no se pueden leer).\n"},
      {"2024-01-01T10:00:00+00:00,Baja,1,7,1,1,0,termin",
       "No hay partidas en el historial (1 línea no se puede leer).\n"},
      {garbage.c_str(), "No hay partidas en el historial (1000 líneas no se pueden leer).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    // Each case starts without the folder, so the record of one can't stand in for the missing
    // record of another.
    std::filesystem::remove_all(temp.path + "/estado");
    if (c.bytes) write_record(c.bytes);
    Printed p = print(HistoryView::report);
    EXPECT_EQ(p.status, EXIT_NORMAL);
    EXPECT_EQ(p.out, c.out);
    EXPECT_EQ(p.err, "");
  }
}

// What stands in the record's place is not read: a FIFO without a writer
// would wait for ever, a device could be anything.
TEST_F(HistoryReport, WhatIsNotARegularFileIsNotReadAndSaysSo) {
  std::filesystem::create_directories(temp.path + "/estado/memorilux");
  ASSERT_EQ(mkfifo(record().c_str(), 0600), 0);
  for (HistoryView view : {HistoryView::report, HistoryView::csv}) {
    Printed p = print(view);
    EXPECT_EQ(p.status, EXIT_CANNOT_START);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "memorilux: no se puede leer el historial " + record() +
                         ": no es un fichero normal.\n");
  }
  // remove also deletes an empty folder, so the same call clears the FIFO here and the folder
  // further down.
  std::filesystem::remove(record());
  std::filesystem::create_directories(record());
  EXPECT_EQ(print(HistoryView::report).status, EXIT_CANNOT_START);

  // A link is followed, but not to a file of the kernel's.
  std::filesystem::remove(record());
  // The kernel reports this entry as a regular file, so looking at the file type alone would let
  // it through, yet the refusal and its message must be the same as for the FIFO.
  std::filesystem::create_symlink("/proc/self/comm", record());
  for (HistoryView view : {HistoryView::report, HistoryView::csv}) {
    Printed p = print(view);
    EXPECT_EQ(p.status, EXIT_CANNOT_START);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "memorilux: no se puede leer el historial " + record() +
                         ": no es un fichero normal.\n");
  }
}

TEST_F(HistoryReport, TheExportIsTheHeaderAndEveryLineThatReadsAsAGame) {
  write_record(FIXTURE);
  Printed p = print(HistoryView::csv);
  EXPECT_EQ(p.status, EXIT_NORMAL);
  std::string expected = FIXTURE;
  // The line is 22 characters and its line break, hence 23. What remains of the fixture must come
  // out byte for byte.
  expected.erase(expected.find("esto no es una partida\n"), 23);
  expected.erase(expected.rfind('\n') + 1);  // the cut last line
  EXPECT_EQ(p.out, expected);
  // The notice goes to the error stream, so an export sent to a file holds nothing but the header
  // and games.
  EXPECT_EQ(p.err, "memorilux: se han saltado 2 líneas del historial que no se pueden leer.\n");

  // A line edited by hand with control characters is left out, whole.
  write_record(
      "2024-01-01T10:00:00+00:00,Baja,1,7,1,1,0,terminal\x1b]0;x\x07\n"
      "2024-01-01T10:00:00+00:00,Baja,1,7,1,1,0,terminal\r\n");
  // This record has no header, and the export still writes one. The line ending in a carriage
  // return is a game, and comes out with a plain line break.
  p = print(HistoryView::csv);
  EXPECT_EQ(p.out,
            "fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,total,"
            "edicion\n"
            "2024-01-01T10:00:00+00:00,Baja,1,7,1,1,0,terminal\n");

  // With no record the export is still a valid table with no rows, and the explanation goes to the
  // error stream.
  std::filesystem::remove_all(temp.path + "/estado");
  p = print(HistoryView::csv);
  EXPECT_EQ(p.status, EXIT_NORMAL);
  EXPECT_EQ(p.out,
            "fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,total,"
            "edicion\n");
  EXPECT_NE(p.err.find("No hay partidas en el historial"), std::string::npos);
}

TEST_F(HistoryReport, WithoutXdgStateHomeTheRecordIsUnderTheHomeFolder) {
  // Overrides the variable the fixture has set, for this test only, so that the record is looked
  // for under HOME.
  ScopedVariable no_state("XDG_STATE_HOME", nullptr);
  ScopedVariable home("HOME", temp.path.c_str());
  std::filesystem::create_directories(temp.path + "/.local/state/memorilux");
  write_file(temp.path + "/.local/state/memorilux/historial.csv",
             "2024-01-01T10:00:00+00:00,Media,1,10,1,1,0,terminal\n");
  // rfind with position 0 can match only at the start, so this checks how the report begins.
  EXPECT_EQ(print(HistoryView::report).out.rfind("Historial: 1 partida.\n", 0), 0u);
}

// A spreadsheet's save puts a byte order mark before the header: the header
// is still the header, no line is skipped, and the export has no mark.
TEST_F(HistoryReport, AByteOrderMarkBeforeTheHeaderIsTakenWithIt) {
  const std::string header =
      "fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,total,edicion";
  const std::string game = "2024-05-01T10:00:00+02:00,Baja,3,7,6,7,42,terminal";
  for (const char* end : {"\n", "\r\n"}) {
    // The mark stays in a literal of its own: joined to the header's text, the f of "fecha" would
    // be read as one more digit of the hexadecimal escape.
    write_record("\xEF\xBB\xBF" + header + end + game + end);
    Printed p = print(HistoryView::report);
    EXPECT_EQ(p.status, EXIT_NORMAL);
    EXPECT_NE(p.out.find("Historial: 1 partida.\n"), std::string::npos) << p.out;
    // If the mark were taken as part of the first field, the header would no longer match and
    // would be counted as a skipped line.
    EXPECT_EQ(p.out.find("saltado"), std::string::npos) << p.out;
    p = print(HistoryView::csv);
    EXPECT_EQ(p.out, header + "\n" + game + "\n");
    EXPECT_EQ(p.err, "");
  }
}
