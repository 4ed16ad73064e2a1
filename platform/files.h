// Files opened so that nothing can hang the program: only a regular file is
// opened, the open itself never waits, and long file work keeps the screen
// shown and the signals answered.
#pragma once

#include <sys/stat.h>

#include <cstdio>

// Why a file or its folder could not be used: one reason for every file
// the program opens, reads or adds to.
enum class FileError {
  none,
  no_folder,      // no folder for state files is known
  name_too_long,  // the path is longer than the system takes
  missing,        // no such file (or a folder on its path is missing)
  not_a_folder,   // something other than a folder stands where a folder goes
  not_regular,    // a FIFO, a device, a socket, a folder, a file of the kernel's (procfs)
  link,           // a symbolic link stands where the file or folder goes
  hard_links,     // the file has other names too
  not_owned,      // the file or folder is another user's
  others_write,   // the group or others may write the file or folder
  no_permission,  // the user's rights don't allow it
  read_only,      // the file system is mounted read-only
  disk_full,      // no room, no quota or no size left (a file-size limit too)
  busy,           // another program held the lock too long
  no_locks,       // the file system takes no locks
  failed,         // any other failure of the system
};

// The reason for a failure of the system, from its errno.
FileError file_error_of(int error);

// Opens a regular file with the open(2) flags given (O_CLOEXEC, O_NOCTTY and a
// non-blocking open are added; with O_CREAT a missing file is made with the
// mode) and answers its descriptor, in blocking mode. Anything other than a
// regular file of a disk is refused (a file of the kernel's, on procfs or
// sysfs, too) without being opened where it can be told from the name, and
// closed at once where it can only be told once open. -1 when refused or
// failed, with the reason in *why (when why is not null).
int open_regular_descriptor(const char* name, int flags, unsigned mode, FileError* why);

// A regular file (an open one's status), not one of the kernel's.
bool is_regular_file_of_a_disk(int fd, const struct stat& status);

// Opens a regular file as a buffered stream with the mode ("r" or "rb").
// Anything else (a FIFO, a device, a socket, a directory) is refused without
// being opened: null when refused or when the open fails. The file is read
// by a child process (file_feed.cpp), so that a disk that never answers leaves
// the program answering its signals while it waits.
std::FILE* open_regular_file(const char* name, const char* mode);

// Shows the screen and acts on the signals noted (an interrupt ends the
// program, a stop suspends it), without waiting. File work calls it before an
// open and between the pieces it reads, so a long read stays interruptible.
void stay_responsive();
