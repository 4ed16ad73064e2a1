// An end-to-end suite that can't start a tool it needs (Xvfb, kitty): outside
// CI it is skipped, with a line saying why; under CI (CI=true), where every
// tool is installed, it fails instead, so a suite never passes unseen.
#pragma once

#include <gtest/gtest.h>

#include "support/common/ci.h"

// Ends the test (or its SetUp) for want of the tool: why says what failed.
#define END_FOR_WANT_OF_TOOL(why)                                                       \
  do {                                                                                  \
    if (running_in_ci()) FAIL() << (why) << " (CI=true: a suite that can't run fails)"; \
    GTEST_SKIP() << (why);                                                              \
  } while (false)
