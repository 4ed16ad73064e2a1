// Shell commands run by the tests and the benchmark: what they print, and
// words quoted for them.
#pragma once

#include <string>

// Runs a shell command and returns what it printed on its standard output.
std::string shell_output(const std::string& command);
// Single-quotes a text for the shell.
std::string shell_quote(const std::string& s);
