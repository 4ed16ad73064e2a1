// A record's appends done apart from the program, so that a slow or stopped
// disk never holds it: each append (record_file_append) runs in a worker of
// its own, which gives up once its time is out, and the program goes on at
// once and asks later how it went. A worker that the disk holds past its
// time is left behind: the program answers its keys, its signals and its
// window's close button, and ends, whatever that worker waits for (the
// system lets a process end with a child stuck in a file's I/O, not with
// a thread of its own). One append at a time, so the lines keep the order
// the games were played in.
//
// The worker can also learn from the lines the record held before its own
// (what the earlier bests were, say), so that nothing reads the record
// again when the program is left.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/record_file.h"

// The longest record of fixed fields a worker can learn into.
inline constexpr std::size_t RECORD_LEARNED_MAX = 256;

struct RecordAppendJob {
  const char* folder;
  const char* name;
  const char* header;
  const char* line;
  int deadline_ms;  // from now: the worker gives up then, before writing if it hasn't
  // When on_earlier_line is not null, the worker reads on after its append:
  // each line before its own is handed to on_earlier_line with its copy of
  // *learned (learned_size bytes of fixed fields, at most
  // RECORD_LEARNED_MAX), which then comes back into *learned. learned must
  // outlive the reading.
  RecordLineHandler on_earlier_line;
  void* learned;
  std::size_t learned_size;
};

enum class RecordAppendState {
  none,       // nothing under way: nothing started, or its outcome told already
  pending,    // the worker is at it, within its time
  done,       // the append's outcome is in error and note
  timed_out,  // the disk did not answer in time: the line was not written
};

struct RecordAppendOutcome {
  RecordAppendState state;
  FileError error;        // when done
  RecordAppendNote note;  // when done: the record's size just before, or the place at fault
};

// Starts the job's worker, once the outcome of the last one has been told.
// False when nothing is started: an earlier worker is still held by the disk
// past its time (the disk doesn't answer), or the system refused a worker.
bool record_append_start(const RecordAppendJob& job);

// Whether a worker given up on is still held by the disk.
bool record_append_held();

// How the last append started goes, waiting for it at most wait_ms (never
// past its time; a negative wait_ms: until its time is out, when pending is
// never the answer). done and timed_out are told once, then none.
RecordAppendOutcome record_append_outcome(int wait_ms);

enum class RecordLearning {
  none,     // nothing being learned: never asked, or it came to nothing
  reading,  // the worker still reads the earlier lines
  learned,  // *learned holds what was learned (told once, then none)
};

// What became of the learning, waiting for it at most wait_ms; when it is
// still reading then and give_up is true, the reading is stopped (none).
RecordLearning record_learning(int wait_ms, bool give_up);
