// What a run of the program played, for the one line printed on standard
// output once the screen has been given back: the games finished (those that
// reached their results table), the best total, and the longest number typed
// back right. Nothing is printed when no game was finished.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct SessionSummary {
  int games_finished;
  int best_total;     // of the games finished
  int longest_right;  // digits of the longest number answered right; 0 for none
};

// The session's counters: zero when the process starts, and again after a reset.
extern SessionSummary session_summary;

void session_summary_reset();

// Counts a game that reached its results table, with the arguments the table
// was drawn from.
void session_summary_add_game(const char* const* proposed, const char* const* answers,
                              uint8_t plays, uint8_t first_length, uint8_t max_length);

// The line in UTF-8 with its newline into out (room for cap bytes with the
// terminator), or an empty text when no game was finished.
void session_summary_line(const SessionSummary& summary, char* out, int cap);

// The line in UTF-8 with its newline, with what the record of games has to
// say about the session added at its end; empty when no game was finished.
std::string session_summary_text();

// Writes that line, if any, on the stream in the locale's character set.
void print_session_summary(std::FILE* stream);
