// The game's test fixture: the toolkit's, with the game's settings as at start.
#pragma once

#include "support/toolkit/toolkit_fixture.h"

class AppTest : public ToolkitTest {
 protected:
  void SetUp() override;
};
