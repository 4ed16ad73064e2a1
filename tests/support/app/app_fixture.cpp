/*
 * Runs the toolkit's set-up first, then puts the game's own global settings back to their starting
 * values.
 */
#include "support/app/app_fixture.h"

#include "app/settings.h"

void AppTest::SetUp() {
  ToolkitTest::SetUp();
  difficulty = 0;
  history_enabled = false;
}
