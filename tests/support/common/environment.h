// An environment variable set (or unset, for null) for as long as the object
// lives; the value before comes back at its end.
#pragma once

#include <string>

struct ScopedVariable {
  ScopedVariable(const char* name, const char* value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

  std::string name;
  std::string before;
  bool had;
};
