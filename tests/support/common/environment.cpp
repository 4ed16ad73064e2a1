/*
 * Changes one environment variable and restores it at the end of the object's life, where had
 * tells a variable that was empty from one that was not set.
 */
#include "support/common/environment.h"

#include <cstdlib>

ScopedVariable::ScopedVariable(const char* n, const char* value) : name(n) {
  const char* v = std::getenv(n);
  had = v != nullptr;
  if (had) before = v;
  if (value)
    setenv(n, value, 1);
  else
    unsetenv(n);
}

ScopedVariable::~ScopedVariable() {
  if (had)
    setenv(name.c_str(), before.c_str(), 1);
  else
    unsetenv(name.c_str());
}
