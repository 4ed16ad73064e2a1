// One line of the record of games: a game that reached its results table,
// as comma-separated values in plain ASCII under a header line, so that a
// spreadsheet opens the file as it stands:
//   fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,total,edicion
//   2024-05-03T14:07:09+02:00,Baja,3,7,7,7,50,terminal
// The date is the local time with its offset from UTC (ISO 8601).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/wall_clock.h"

// Where the game was played.
enum class Edition : uint8_t { terminal, window, web };

struct GameRecord {
  LocalTime when;
  uint8_t difficulty;     // 0 "Baja", 1 "Media", 2 "Alta"
  uint8_t first_length;   // of the first number
  uint8_t plays;          // 7, 10 or 12, as the difficulty says
  uint8_t plays_right;    // answered right
  uint8_t longest_right;  // digits of the longest number answered right; 0 for none
  int16_t total;          // may be below zero
  Edition edition;
};

// The first line of the file.
extern const char* const HISTORY_HEADER;

// Room for any line with its terminator.
inline constexpr std::size_t HISTORY_LINE_CAP = 96;

// The word of an edition in the file and on the report.
const char* edition_name(Edition edition);

// The record of a finished game, from what its results table was drawn from.
GameRecord game_record(const char* const* proposed, const char* const* answers, uint8_t plays,
                       uint8_t first_length, uint8_t max_length, uint8_t level, Edition edition,
                       const LocalTime& when);

// The time can be written on a line that reads back: a date of the years
// 1970 to 9999 and an offset from UTC of less than a day. The writer refuses
// any other (a clock that is wrong), so the reader takes every line written.
bool history_time_fits(const LocalTime& t);

// The line, without a newline, into out (room for cap bytes with the
// terminator); its length.
std::size_t format_history_line(const GameRecord& record, char* out, std::size_t cap);

// Reads a line (length bytes, without its newline; a carriage return before
// it is allowed): true when it has every field of a game, each one well
// formed and in range, and nothing more.
bool parse_history_line(const char* text, std::size_t length, GameRecord* out);
