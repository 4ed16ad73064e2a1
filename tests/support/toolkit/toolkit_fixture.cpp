#include "support/toolkit/toolkit_fixture.h"

#include "toolkit/memory.h"
#include "toolkit/toolkit_state.h"

void ToolkitTest::SetUp() {
  ScriptedTest::SetUp();
  toolkit_state = ToolkitState{0, false, 0};
  mem_fail_never();
}

void ToolkitTest::TearDown() {
  mem_fail_never();
  ScriptedTest::TearDown();
}
