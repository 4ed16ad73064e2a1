/*
 * Only the exact value "true" counts as CI; an unset variable or "1" does not.
 */
#include "support/e2e/missing_tool.h"

#include <cstdlib>
#include <cstring>

bool running_in_ci() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}
