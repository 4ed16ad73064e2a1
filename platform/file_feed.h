// A regular file read through a child process that feeds its bytes down a
// pipe, so that a disk that never answers holds the child and not the
// program: while it waits for the file, the program keeps showing its screen
// and acting on its signals (stay_responsive), and a process the disk holds
// can end, as the program does, where a thread of its own would keep it.
#pragma once

#include <cstdio>

// Opens the regular file as open_regular_file does (mode "r" or "rb"),
// waiting for the child's word that it opened it: null when it was refused
// or failed, or no child could be made. Reading the stream waits the same
// way; closing it ends the child.
std::FILE* file_feed_open(const char* name, const char* mode);
