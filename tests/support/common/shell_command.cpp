/*
 * Runs commands through popen and quotes words for them; a command that can't be started gives the
 * same empty text as one that prints nothing.
 */
#include "support/common/shell_command.h"

#include <array>
#include <cstdio>

std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    // A quote can't stand inside single quotes, so it closes them, adds an escaped one and reopens
    // them: it's becomes 'it'\''s'.
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::string shell_output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}
