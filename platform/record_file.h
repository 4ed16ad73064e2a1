// Record files: text files of whole lines that programs only ever add to,
// kept in the user's folder for state. Each line goes in with one write to
// the file opened for appending, under a lock, so that a crash leaves at most
// one cut line at the end and programs writing at once never mix their
// lines. Only regular files are opened, no open or lock waits long, and
// nothing already in a file is ever rewritten or cut short.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/record_lines.h"

// The user's folder for state files: $XDG_STATE_HOME when it is an absolute
// path, else .local/state in the home folder ($HOME when absolute, else the
// user database's). False when there is none or it does not fit in cap.
bool user_state_folder(char* out, std::size_t cap);

enum class RecordFileError {
  none,
  no_folder,      // no folder for state files is known
  missing,        // reading: there is no such file
  not_a_folder,   // something other than a folder stands where the folder goes
  not_regular,    // a FIFO, a device, a socket or a folder stands where the file goes
  no_permission,  // the user's rights don't allow it
  read_only,      // the file system is mounted read-only
  disk_full,      // no room, no quota or no size left
  busy,           // another program held the lock too long
  failed,         // any other failure of the system
};

// Appends one line (without its newline; at most RECORD_LINE_MAX bytes) to
// the file `name` in `folder`, making the folder and those above it, with the
// user's rights only (0700), where they are missing. Under the lock the
// header line goes first when the file is new or empty, and a newline first
// when its last line was cut. *size_before, when asked for, gets the size
// the file had just before.
RecordFileError record_file_append(const char* folder, const char* name, const char* header,
                                   const char* line, int64_t* size_before);

// Reads the file's lines, only those in its first `limit` bytes when limit is
// not negative.
RecordFileError record_file_read(const char* path, int64_t limit, RecordLineHandler on_line,
                                 void* context);
