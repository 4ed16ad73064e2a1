// The record's lines: a game written as its comma-separated fields, and only
// lines whose every field is well formed and in range read back.
#include "app/history_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The capacity is enough for a whole line, so the count returned must equal the length up to the
// terminator. The line comes back without a line end.
std::string line_of(const GameRecord& g) {
  char out[HISTORY_LINE_CAP];
  std::size_t n = format_history_line(g, out, sizeof out);
  EXPECT_EQ(n, std::strlen(out));
  return out;
}

// The text goes in as a pointer and a length, so the reader is told where the line ends. Tests
// that only ask whether a line is valid leave g null, and what was read is dropped.
bool parses(const std::string& text, GameRecord* g = nullptr) {
  GameRecord ignored{};
  return parse_history_line(text.data(), text.size(), g ? g : &ignored);
}

}  // namespace

TEST(HistoryLine, AGameIsWrittenAsItsFieldsWithTheLocalTimeAndItsOffset) {
  // Each case goes from record to text, back to a record and to text again. Both texts must be the
  // same, so no field may be lost or rounded on the way.
  EXPECT_STREQ(HISTORY_HEADER,
               "fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,total,"
               "edicion");
  struct Case {
    // The last number of the time is the offset from UTC in minutes: 120 is written +02:00, -210
    // is -03:30 and 345 is +05:45. Second 60, a leap second, is valid too.
    GameRecord game;
    const char* line;
  } cases[] = {
      {{{2024, 5, 3, 14, 7, 9, 120}, 0, 3, 7, 7, 7, 50, Edition::terminal},
       "2024-05-03T14:07:09+02:00,Baja,3,7,7,7,50,terminal"},
      {{{1999, 12, 31, 23, 59, 60, -210}, 1, 1, 10, 0, 0, -300, Edition::window},
       "1999-12-31T23:59:60-03:30,Media,1,10,0,0,-300,ventana"},
      {{{2030, 1, 2, 0, 0, 0, 0}, 2, 12, 12, 12, 12, 684, Edition::web},
       "2030-01-02T00:00:00+00:00,Alta,12,12,12,12,684,web"},
      {{{2024, 2, 29, 8, 5, 0, 345}, 2, 1, 12, 0, 0, -684, Edition::terminal},
       "2024-02-29T08:05:00+05:45,Alta,1,12,0,0,-684,terminal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(line_of(c.game), c.line);
    GameRecord back{};
    ASSERT_TRUE(parses(c.line, &back));
    EXPECT_EQ(line_of(back), c.line);
    // The signed fields are also compared as numbers, not only through the text they are written
    // as.
    EXPECT_EQ(back.total, c.game.total);
    EXPECT_EQ(back.when.utc_offset_minutes, c.game.when.utc_offset_minutes);
  }
  // Ten bytes hold nine characters and the terminator. The count returned is what was written, 9,
  // and not the length the whole line would have had.
  char small[10];
  EXPECT_EQ(format_history_line(cases[0].game, small, sizeof small), 9u);
  EXPECT_STREQ(small, "2024-05-0");
}

TEST(HistoryLine, ALineThatIsNotExactlyAGameIsNotRead) {
  const std::string good = "2024-05-03T14:07:09+02:00,Baja,3,7,7,7,50,terminal";
  EXPECT_TRUE(parses(good));
  // One carriage return at the end is accepted, as in a file saved with CRLF line ends. Two of
  // them are refused in the list below.
  EXPECT_TRUE(parses(good + "\r"));
  // The limits depend on the difficulty: Baja has 7 plays and totals up to 77 either way, Alta 12
  // plays and up to 684. Lengths 259 and 263 are 256 + 3 and 256 + 7, which would look valid if
  // they were cut to eight bits before the range check. No right answers and a longest right
  // length above zero, or the reverse, contradict each other.
  const char* bad[] = {
      "",
      "fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,total,edicion",
      // cut
      "2024-05-03T14:07:09+02:00,Baja,3,7,7,7,50,termina",
      "2024-05-03T14:07:09+02:00,Baja,3,7,7,7,5",
      "2024-05-03T14:07:09+02:00,Baja,3,7,7,7,50,",
      "2024-05-03T14:07",
      // from a newer version, or edited
      "2024-05-03T14:07:09+02:00,Baja,3,7,7,7,50,terminal,otro",
      "2024-05-03T14:07:09+02:00,Baja,3,7,7,7,50,movil",
      "2024-05-03T14:07:09Z,Baja,3,7,7,7,50,terminal",
      "2024-05-03 14:07:09+02:00,Baja,3,7,7,7,50,terminal",
      "2024-05-03T14:07:09+0200,Baja,3,7,7,7,50,terminal",
      "\"2024-05-03T14:07:09+02:00\",Baja,3,7,7,7,50,terminal",
      "2024-05-03T14:07:09+02:00;Baja;3;7;7;7;50;terminal",
      "2024-05-03T14:07:09+02:00,baja,3,7,7,7,50,terminal",
      "2024-05-03T14:07:09+02:00,Baja,3,7,7,7,+50,terminal",
      "2024-05-03T14:07:09+02:00,Baja,03,7,7,7,50,terminal",
      "2024-05-03T14:07:09+02:00,Baja,3,7,7,7,-0,terminal",
      "2024-05-03T14:07:09+02:00,Baja,3,7,7,7,50 ,terminal",
      "2024-05-03T14:07:09+02:00,Baja, 3,7,7,7,50,terminal",
      "2024-05-03T14:07:09+02:00,Baja,3,7,7,7,50,terminal ",
      "2024-05-03T14:07:09+02:00,Baja,3,7,7,7,50,terminal\x1b[2J",
      "2024-05-03T14:07:09+02:00,Baja,3,7,7,7,50,terminal\r\r",
      // out of range, or fields that disagree
      "2023-02-29T14:07:09+02:00,Baja,3,7,7,7,50,terminal",
      "2024-04-31T14:07:09+02:00,Baja,3,7,7,7,50,terminal",
      "2024-13-03T14:07:09+02:00,Baja,3,7,7,7,50,terminal",
      "2024-05-03T24:07:09+02:00,Baja,3,7,7,7,50,terminal",
      "2024-05-03T14:60:09+02:00,Baja,3,7,7,7,50,terminal",
      "2024-05-03T14:07:61+02:00,Baja,3,7,7,7,50,terminal",
      "2024-05-03T14:07:09+02:60,Baja,3,7,7,7,50,terminal",
      "1969-05-03T14:07:09+02:00,Baja,3,7,7,7,50,terminal",
      "2024-05-03T14:07:09+02:00,Baja,3,10,7,7,50,terminal",
      "2024-05-03T14:07:09+02:00,Baja,0,7,7,7,50,terminal",
      "2024-05-03T14:07:09+02:00,Baja,8,7,7,7,50,terminal",
      "2024-05-03T14:07:09+02:00,Baja,3,7,8,7,50,terminal",
      "2024-05-03T14:07:09+02:00,Baja,3,7,7,8,50,terminal",
      "2024-05-03T14:07:09+02:00,Baja,3,7,0,7,50,terminal",
      "2024-05-03T14:07:09+02:00,Baja,3,7,7,0,50,terminal",
      "2024-05-03T14:07:09+02:00,Baja,3,7,7,7,78,terminal",
      "2024-05-03T14:07:09+02:00,Baja,3,7,0,0,-78,terminal",
      "2024-05-03T14:07:09+02:00,Alta,3,12,7,7,685,terminal",
      "2024-05-03T14:07:09+02:00,Alta,3,12,7,263,50,terminal",
      "2024-05-03T14:07:09+02:00,Alta,259,12,7,7,50,terminal",
      "2024-05-03T14:07:09+02:00,Baja,3,7,7,7,50000,terminal",
  };
  for (const char* line : bad) EXPECT_FALSE(parses(line)) << line;
  // The limits themselves are in range.
  EXPECT_TRUE(parses("2024-05-03T14:07:09+02:00,Baja,7,7,7,7,77,ventana"));
  // The lowest total at Baja is seven misses at length 1, 7 × -11 = -77. With no right answer the
  // longest right length has to be 0.
  EXPECT_TRUE(parses("2024-05-03T14:07:09+02:00,Baja,1,7,0,0,-77,web"));
  // 2000 is a leap year although it divides by 100, because it also divides by 400.
  EXPECT_TRUE(parses("2000-02-29T23:59:59-23:59,Media,10,10,10,10,300,terminal"));
}

// The record of a game comes from what its results table was drawn from:
// seven plays from length 3 at Baja, right, right, wrong, right, wrong,
// wrong, right: lengths 3 4 5 4 5 4 3, points 2 3 -2 3 -2 -3 2.
TEST(HistoryLine, AGamesRecordComesFromItsPlays) {
  // The third answer lacks the last digit, the fifth has its last two swapped and the sixth is
  // empty, so these three are wrong.
  const char* proposed[] = {"123", "4567", "89012", "3456", "78901", "2345", "678"};
  const char* answers[] = {"123", "4567", "8901", "3456", "78910", "", "678"};
  LocalTime when{2024, 5, 3, 14, 7, 9, 120};
  GameRecord g = game_record(proposed, answers, 7, 3, 7, 0, Edition::window, when);
  // Four answers are right. Both numbers of five digits were missed, so the longest right length
  // is 4 although 5 was proposed. The points add up to 2 + 3 - 2 + 3 - 2 - 3 + 2 = 3.
  EXPECT_EQ(line_of(g), "2024-05-03T14:07:09+02:00,Baja,3,7,4,4,3,ventana");
}

// The clock at the edges of what a line holds: a time is written only when
// it reads back as written, and every time that reads back is written. A
// clock at the epoch in a zone west of UTC shows the last day of 1969, which
// no line holds: it is a clock that is wrong, as one past 9999 is, and a zone
// a day or more from UTC.
TEST(HistoryLine, TheWriterTakesExactlyTheTimesTheReaderTakes) {
  struct Case {
    LocalTime when;
    bool fits;
  } cases[] = {
      {{1970, 1, 1, 0, 0, 0, 0}, true},
      {{1969, 12, 31, 19, 0, 0, -300}, false},
      {{1969, 12, 31, 23, 59, 59, 0}, false},
      {{9999, 12, 31, 23, 59, 60, 840}, true},
      {{10000, 1, 1, 0, 0, 0, 0}, false},
      {{2024, 5, 3, 14, 7, 9, 23 * 60 + 59}, true},
      {{2024, 5, 3, 14, 7, 9, -(23 * 60 + 59)}, true},
      {{2024, 5, 3, 14, 7, 9, 24 * 60}, false},
      {{2024, 5, 3, 14, 7, 9, -24 * 60}, false},
      {{2024, 5, 3, 14, 7, 9, 167 * 60}, false},
      {{2000, 2, 29, 12, 0, 0, 0}, true},
      {{2100, 2, 29, 12, 0, 0, 0}, false},
      {{2024, 4, 31, 12, 0, 0, 0}, false},
      {{2024, 13, 1, 12, 0, 0, 0}, false},
      {{2024, 1, 1, 24, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    GameRecord game{c.when, 0, 3, 7, 7, 7, 50, Edition::terminal};
    std::string line = line_of(game);
    SCOPED_TRACE(line);
    EXPECT_EQ(history_time_fits(c.when), c.fits);
    GameRecord back{};
    bool read = parses(line, &back);
    EXPECT_EQ(read, c.fits);
    if (read) {
      EXPECT_EQ(line_of(back), line);
    }
  }
}
