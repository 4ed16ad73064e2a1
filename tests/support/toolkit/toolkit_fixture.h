// The toolkit's test fixture: the platform's (the scripted device installed),
// with the toolkit's globals as at start and no allocation failing.
#pragma once

#include "platform/scripted/scripted_device.h"
#include "support/platform/scripted.h"

class ToolkitTest : public ScriptedTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Whether a tone the scripted device recorded is the toolkit's refusal of a
// key, or the tone of its red notice: told by the toolkit's own constants, so
// that a test can count them whatever they are. Their pitch and length are
// checked against support/common/contract.h, by the tests of the tones.
bool is_refusal(const ToneRecord& t);
bool is_notice(const ToneRecord& t);
// The refusals among the tones recorded.
int refusals();
