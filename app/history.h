// The record of games, kept when the player switches it on (history_enabled):
// where it lies, each finished game added to it, and what the session's
// summary line says of it on leaving. The record is the file historial.csv
// in the folder memorilux of the user's state folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/history_line.h"
#include "platform/files.h"

// The edition the games are played on: the terminal until told.
void history_set_edition(Edition edition);

// The record's folder and file: no_folder when no state folder is known,
// name_too_long when the path doesn't fit in cap.
FileError history_folder(char* out, std::size_t cap);
FileError history_file_path(char* out, std::size_t cap);

// Adds a game that reached its results table, when the record is on, with
// the difficulty in force. The screen is brought up to date first, so the
// table is shown before any file work; the append then runs in a worker of
// its own (platform/record_worker.h) and the game goes on at once. A record
// that can't be written, a disk that doesn't answer in time, or a clock
// whose date the record can't hold (before 1970, after 9999, an offset of a
// day or more) is noted for the summary line.
void history_add_game(const char* const* proposed, const char* const* answers, uint8_t plays,
                      uint8_t first_length, uint8_t max_length);

// The sentences the summary line adds, in UTF-8, each after a blank: for
// each difficulty, the best total of the record before this session when a
// game of the session beat it; and why games were not saved, when some were
// not. Empty when there is nothing to say. It waits for the last game's
// append until its time is out at most, and for the earlier bests (learned
// by the first save's worker, never read again here) a moment more.
std::string history_summary_text();

// Forgets what this session added, as at the start of a process, once the
// appends under way are settled.
void history_reset();
