#include "support/common/processes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

bool process_ended(int pid) {
  if (pid <= 0) return true;
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
  // Plain reads: a stream's read error on a process that has just gone
  // would be thrown instead of answered.
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  char stat[512];
  ssize_t n = read(fd, stat, sizeof stat - 1);
  close(fd);
  if (n <= 0) return true;
  stat[n] = '\0';
  const char* name_end = std::strrchr(stat, ')');
  return !name_end || std::strncmp(name_end, ") Z", 3) == 0;
}
