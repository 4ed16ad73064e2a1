/*
 * Moves the process into a new folder under /tmp and back, and reads and writes whole files as raw
 * bytes. Relative names passed to write_file land in that folder while it lives.
 */
#include "support/common/temp_folder.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

TempFolder::TempFolder() {
  std::error_code error;
  previous = std::filesystem::current_path(error).string();
  char pattern[] = "/tmp/memorilux-files-XXXXXX";
  if (!mkdtemp(pattern)) return;
  path = pattern;
  std::filesystem::current_path(path, error);
}

TempFolder::~TempFolder() {
  std::error_code error;
  // Goes back first, so that the process is not left standing in a removed folder. The error codes
  // keep a failure here from throwing out of the destructor.
  if (!previous.empty()) std::filesystem::current_path(previous, error);
  if (!path.empty()) std::filesystem::remove_all(path, error);
}

void write_file(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary);
  out << bytes;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
