// A fresh, empty temporary folder that is the working directory while it
// lives; the previous one comes back and the folder is removed at its end.
#pragma once

#include <string>

struct TempFolder {
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string path;      // empty when the folder could not be made
  std::string previous;  // the working directory before
};

// Writes the bytes, exactly as given, to a file of the working directory.
void write_file(const std::string& name, const std::string& bytes);
// The bytes of a file as they stand, or "" when it can't be read.
std::string read_file(const std::string& path);
