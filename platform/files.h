// Files opened for reading so that nothing can hang the program: only a
// regular file is opened, the open itself never waits, and long file work
// keeps the screen shown and the signals answered.
#pragma once

#include <cstdio>

// Opens a regular file as a buffered stream with the mode ("r" or "rb").
// Anything else (a FIFO, a device, a socket, a directory) is refused without
// being opened: null when refused or when the open fails.
std::FILE* open_regular_file(const char* name, const char* mode);

// Shows the screen and acts on the signals noted (an interrupt ends the
// program, a stop suspends it), without waiting. File work calls it before an
// open and between the pieces it reads, so a long read stays interruptible.
void stay_responsive();
