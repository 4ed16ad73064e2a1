// Record files: text files of whole lines that programs only ever add to,
// kept in the user's folder for state. Each line goes in with one write to
// the file opened for appending, under a lock, so that a crash leaves at most
// one cut line at the end and programs writing at once never mix their
// lines; a write that fails is taken back. Only the user's own regular files
// in the user's own folders are written, no link is followed there, no open
// or lock waits long, and nothing already in a file is ever rewritten or cut
// short.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/files.h"
#include "platform/record_lines.h"

// The user's folder for state files: $XDG_STATE_HOME when it is an absolute
// path, else .local/state in the home folder ($HOME when absolute, else the
// user database's). no_folder when there is none, name_too_long when it does
// not fit in cap.
FileError user_state_folder(char* out, std::size_t cap);

// What an append tells besides its error.
struct RecordAppendNote {
  int64_t size_before = -1;          // the file's size just before the line went in
  char place[RECORD_PATH_CAP] = "";  // the file or folder the error is about
};

// Appends one line (without its newline; at most RECORD_LINE_MAX bytes) to
// the file `name` in `folder`, making the folder and those above it, with the
// user's rights only (0700), where they are missing, each only inside a
// folder of the user's. The file, the folder and the one holding it are
// taken only when they are the effective user's, no other may write them,
// none is a symbolic link and the file has no other name. Under the lock the
// header line goes first when the file is new or empty, and a newline first
// when its last line was cut; a write that fails part way (a full disk, a
// file-size limit: SIGXFSZ is ignored from the first append) is taken back,
// so the file is as it was. The note, when asked for, gets the size before
// and what was refused.
FileError record_file_append(const char* folder, const char* name, const char* header,
                             const char* line, RecordAppendNote* note);

// Reads the file's lines, only those in its first `limit` bytes when limit is
// not negative. A link is followed, but only to a regular file of a disk.
FileError record_file_read(const char* path, int64_t limit, RecordLineHandler on_line,
                           void* context);
