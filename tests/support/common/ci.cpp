/*
 * Reads CI from the environment; unset or CI=1 gives false.
 */
#include "support/common/ci.h"

#include <cstdlib>
#include <cstring>

bool running_in_ci() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}
