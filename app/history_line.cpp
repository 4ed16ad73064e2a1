/*
 * Turns a finished game into one CSV line and back again. format_history_line writes the fields
 * through a LineWriter, and parse_history_line reads them in the same order with small readers
 * that share one cursor. Text of the right shape must also pass the rules of the calendar and of a
 * finished game, or the line is refused whole. The column order lives in the header, the writer
 * and the parser, and the three must change together. Nothing is kept between calls.
 */
#include "app/history_line.h"

#include <cstring>
#include <initializer_list>

#include "app/results.h"
#include "app/settings.h"

// The parser refuses this line at its first letter, where it wants a digit of the year, so a
// reader of the file may hand it over like any other.
const char* const HISTORY_HEADER =
    "fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,total,edicion";

namespace {

// Indexed by the Edition value, so the order must follow the enum. The words are what the file
// holds: with one renamed, the lines already written with it no longer parse.
constexpr const char* EDITION_NAMES[] = {"terminal", "ventana", "web"};
constexpr int EDITION_COUNT = 3;

constexpr char SEPARATOR = ',';

constexpr int FIRST_YEAR = 1970, LAST_YEAR = 9999;
constexpr int LAST_HOUR = 23, LAST_MINUTE = 59, LAST_SECOND = 60;  // a leap second
constexpr int MINUTES_PER_HOUR = 60;
constexpr int LAST_OFFSET = LAST_HOUR * MINUTES_PER_HOUR + LAST_MINUTE;

bool is_leap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must already be 1 to 12, since it indexes the table; history_time_fits tests it first.
int days_in_month(int year, int month) {
  static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : DAYS[month - 1];
}

// A cursor over the line being read; every reader moves it past what it
// took and answers false when the text is not what it wants.
struct Reader {
  const char* p;
  const char* end;
};

bool take_char(Reader& r, char c) {
  if (r.p == r.end || *r.p != c) return false;
  ++r.p;
  return true;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Exactly `digits` decimal digits.
bool take_fixed(Reader& r, int digits, int* value) {
  if (r.end - r.p < digits) return false;
  int v = 0;
  for (int i = 0; i < digits; ++i) {
    if (!is_digit(r.p[i])) return false;
    v = v * 10 + (r.p[i] - '0');
  }
  r.p += digits;
  *value = v;
  return true;
}

// A decimal number of 1 to 4 digits, with a minus sign when allowed; no
// leading zeros, no plus sign.
bool take_number(Reader& r, bool may_be_negative, int* value) {
  bool negative = may_be_negative && take_char(r, '-');
  const char* start = r.p;
  int v = 0;
  while (r.p != r.end && is_digit(*r.p) && r.p - start < 4) v = v * 10 + (*r.p++ - '0');
  std::ptrdiff_t digits = r.p - start;
  // The loop stops after four digits, so one still waiting is a fifth: 12345 is read as 1234 and
  // refused. 07 is refused too, while a plain 0 passes.
  if (digits == 0 || (digits > 1 && *start == '0') || (r.p != r.end && is_digit(*r.p)))
    return false;
  if (negative && v == 0) return false;
  *value = negative ? -v : v;
  return true;
}

// The text up to the next separator or the end.
bool take_word(Reader& r, const char** start, std::size_t* length) {
  const char* stop = static_cast<const char*>(std::memchr(r.p, SEPARATOR, r.end - r.p));
  if (!stop) stop = r.end;
  *start = r.p;
  *length = static_cast<std::size_t>(stop - r.p);
  r.p = stop;
  return *length > 0;
}

bool take_when(Reader& r, LocalTime* t) {
  int offset_hours = 0, offset_minutes = 0;
  if (!take_fixed(r, 4, &t->year) || !take_char(r, '-') || !take_fixed(r, 2, &t->month) ||
      !take_char(r, '-') || !take_fixed(r, 2, &t->day) || !take_char(r, 'T') ||
      !take_fixed(r, 2, &t->hour) || !take_char(r, ':') || !take_fixed(r, 2, &t->minute) ||
      !take_char(r, ':') || !take_fixed(r, 2, &t->second))
    return false;
  bool east = take_char(r, '+');
  if (!east && !take_char(r, '-')) return false;
  if (!take_fixed(r, 2, &offset_hours) || !take_char(r, ':') || !take_fixed(r, 2, &offset_minutes))
    return false;
  // Tested apart because the sum would hide it: +01:75 gives 60 + 75 = 135 minutes, an offset the
  // range check accepts.
  if (offset_minutes > LAST_MINUTE) return false;
  int offset = offset_hours * MINUTES_PER_HOUR + offset_minutes;
  t->utc_offset_minutes = east ? offset : -offset;
  return history_time_fits(*t);
}

bool take_edition(Reader& r, Edition* edition) {
  const char* word = nullptr;
  std::size_t length = 0;
  if (!take_word(r, &word, &length)) return false;
  for (int i = 0; i < EDITION_COUNT; ++i) {
    if (std::strlen(EDITION_NAMES[i]) == length &&
        std::memcmp(word, EDITION_NAMES[i], length) == 0) {
      *edition = static_cast<Edition>(i);
      return true;
    }
  }
  return false;
}

// Writes a line into a buffer, keeping what fits (with room for the
// terminator). A few plain writers rather than a formatted print: the export
// writes the whole record again, line by line.
struct LineWriter {
  char* out;
  std::size_t cap;
  std::size_t length = 0;
};

void put_char(LineWriter& w, char c) {
  // One byte is left for the terminator: with a cap of 5, four characters are kept and the rest
  // dropped.
  if (w.length + 1 < w.cap) w.out[w.length++] = c;
}

void put_text(LineWriter& w, const char* text) {
  while (*text) put_char(w, *text++);
}

// A number of at most ten digits, zero-padded to `digits`.
void put_fixed(LineWriter& w, int value, int digits) {
  // Digits come out lowest first and are turned round at the end: 7 in two digits is stored as 7,
  // 0 and written 07. The sign is dropped here; put_number writes it.
  char reversed[10];
  int n = 0;
  unsigned v = static_cast<unsigned>(value < 0 ? -value : value);
  do {
    reversed[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0 && n < 10);
  while (n < digits && n < 10) reversed[n++] = '0';
  while (n > 0) put_char(w, reversed[--n]);
}

void put_number(LineWriter& w, int value) {
  if (value < 0) put_char(w, '-');
  put_fixed(w, value, 1);
}

// The fields agree with one another as a finished game's do.
bool is_consistent(const GameRecord& g) {
  // plays indexes the table before it is compared with the game size, so the caller must have
  // bounded it, as parse_history_line does.
  int max_points = g.plays * SCORE_TABLE[g.plays];
  return g.plays == game_size(g.difficulty) && g.first_length >= 1 && g.first_length <= g.plays &&
         g.plays_right <= g.plays && g.longest_right <= g.plays &&
         (g.plays_right == 0) == (g.longest_right == 0) && g.total >= -max_points &&
         g.total <= max_points;
}

}  // namespace

bool history_time_fits(const LocalTime& t) {
  int offset = t.utc_offset_minutes < 0 ? -t.utc_offset_minutes : t.utc_offset_minutes;
  // The month is tested before the day because days_in_month needs a valid one. history_add_game
  // asks this too before saving, so a date it saves can be read back.
  return t.year >= FIRST_YEAR && t.year <= LAST_YEAR && t.month >= 1 && t.month <= 12 &&
         t.day >= 1 && t.day <= days_in_month(t.year, t.month) && t.hour >= 0 &&
         t.hour <= LAST_HOUR && t.minute >= 0 && t.minute <= LAST_MINUTE && t.second >= 0 &&
         t.second <= LAST_SECOND && offset <= LAST_OFFSET;
}

const char* edition_name(Edition edition) {
  auto i = static_cast<int>(edition);
  return EDITION_NAMES[i < EDITION_COUNT ? i : 0];
}

GameRecord game_record(const char* const* proposed, const char* const* answers, uint8_t plays,
                       uint8_t first_length, uint8_t max_length, uint8_t level, Edition edition,
                       const LocalTime& when) {
  GameOutcome outcome = game_outcome(proposed, answers, plays, first_length, max_length);
  return GameRecord{when,
                    level,
                    first_length,
                    plays,
                    outcome.plays_right,
                    outcome.longest_right,
                    static_cast<int16_t>(outcome.total),
                    edition};
}

std::size_t format_history_line(const GameRecord& g, char* out, std::size_t cap) {
  if (cap == 0) return 0;
  LineWriter w{out, cap};
  const LocalTime& t = g.when;
  int offset = t.utc_offset_minutes < 0 ? -t.utc_offset_minutes : t.utc_offset_minutes;
  put_fixed(w, t.year, 4);
  put_char(w, '-');
  put_fixed(w, t.month, 2);
  put_char(w, '-');
  put_fixed(w, t.day, 2);
  put_char(w, 'T');
  put_fixed(w, t.hour, 2);
  put_char(w, ':');
  put_fixed(w, t.minute, 2);
  put_char(w, ':');
  put_fixed(w, t.second, 2);
  // The sign is written apart from the absolute offset: -210 gives '-', then 210 / 60 as 03 and
  // 210 % 60 as 30. An offset of -30 keeps its sign this way, as -00:30.
  put_char(w, t.utc_offset_minutes < 0 ? '-' : '+');
  put_fixed(w, offset / MINUTES_PER_HOUR, 2);
  put_char(w, ':');
  put_fixed(w, offset % MINUTES_PER_HOUR, 2);
  for (const char* word : {",", level_name(g.difficulty), ","}) put_text(w, word);
  for (int count : {int{g.first_length}, int{g.plays}, int{g.plays_right}, int{g.longest_right},
                    int{g.total}}) {
    put_number(w, count);
    put_char(w, SEPARATOR);
  }
  put_text(w, edition_name(g.edition));
  out[w.length] = '\0';
  return w.length;
}

bool parse_history_line(const char* text, std::size_t length, GameRecord* out) {
  // Lets a file saved with CR LF line ends be read the same.
  if (length > 0 && text[length - 1] == '\r') --length;
  Reader r{text, text + length};
  GameRecord g{};
  const char* level_word = nullptr;
  std::size_t level_length = 0;
  int first = 0, plays = 0, right = 0, longest = 0, total = 0;
  // Stops at the first field that fails. The last test refuses anything after the edition, such as
  // a ninth field.
  if (!take_when(r, &g.when) || !take_char(r, SEPARATOR) ||
      !take_word(r, &level_word, &level_length) || !take_char(r, SEPARATOR) ||
      !take_number(r, false, &first) || !take_char(r, SEPARATOR) ||
      !take_number(r, false, &plays) || !take_char(r, SEPARATOR) ||
      !take_number(r, false, &right) || !take_char(r, SEPARATOR) ||
      !take_number(r, false, &longest) || !take_char(r, SEPARATOR) ||
      !take_number(r, true, &total) || !take_char(r, SEPARATOR) || !take_edition(r, &g.edition) ||
      r.p != r.end)
    return false;
  int level = level_of_name(level_word, level_length);
  if (level < 0) return false;
  // Must come before the narrowing below: 260 would become 4 in a uint8_t and could pass as a real
  // count.
  for (int count : {first, plays, right, longest})
    if (count > LONGEST_NUMBER) return false;
  g.difficulty = static_cast<uint8_t>(level);
  g.first_length = static_cast<uint8_t>(first);
  g.plays = static_cast<uint8_t>(plays);
  g.plays_right = static_cast<uint8_t>(right);
  g.longest_right = static_cast<uint8_t>(longest);
  // take_number gives at most four digits, so the total lies within ±9999 and fits.
  g.total = static_cast<int16_t>(total);
  // out is written only after this check, so a refused line leaves the caller's record untouched.
  if (!is_consistent(g)) return false;
  *out = g;
  return true;
}
