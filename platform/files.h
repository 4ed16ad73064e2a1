// Files opened so that nothing can hang the program: only a regular file is
// opened, the open itself never waits, and long file work keeps the screen
// shown and the signals answered.
#pragma once

#include <cstdio>

// Why a file was not opened.
enum class FileRefusal {
  none,
  missing,        // no such file (or a folder on its path is missing)
  not_regular,    // a FIFO, a device, a socket, a folder
  no_permission,  // the user's rights don't allow it
  read_only,      // the file system is mounted read-only
  disk_full,      // no room or no quota left to create it
  other,          // any other failure of the system
};

// Opens a regular file with the open(2) flags given (O_CLOEXEC, O_NOCTTY and a
// non-blocking open are added; with O_CREAT a missing file is made with the
// mode) and answers its descriptor, in blocking mode. Anything other than a
// regular file is refused without being opened where it can be told from the
// name, and closed at once where it can only be told once open. -1 when
// refused or failed, with the reason in *why (when why is not null).
int open_regular_descriptor(const char* name, int flags, unsigned mode, FileRefusal* why);

// Opens a regular file as a buffered stream with the mode ("r" or "rb").
// Anything else (a FIFO, a device, a socket, a directory) is refused without
// being opened: null when refused or when the open fails. The file is read
// by a child process (file_feed.h), so that a disk that never answers leaves
// the program answering its signals while it waits.
std::FILE* open_regular_file(const char* name, const char* mode);

// Shows the screen and acts on the signals noted (an interrupt ends the
// program, a stop suspends it), without waiting. File work calls it before an
// open and between the pieces it reads, so a long read stays interruptible.
void stay_responsive();
