// The toolkit's test fixture: the platform's (the scripted device installed),
// with the toolkit's globals as at start and no allocation failing.
#pragma once

#include "support/platform/scripted.h"

class ToolkitTest : public ScriptedTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};
