/*
 * Puts the toolkit's globals and allocation-failure switch into a known state around each test,
 * and recognises the toolkit's tones among those the device recorded. Lengths are compared in
 * whole milliseconds, converted from the toolkit's constants in seconds.
 */
#include "support/toolkit/toolkit_fixture.h"

#include "toolkit/keyboard.h"
#include "toolkit/memory.h"
#include "toolkit/message_lines.h"
#include "toolkit/toolkit_state.h"

namespace {

// As beep() takes a tone's seconds: milliseconds, truncated.
unsigned milliseconds(double seconds) {
  return static_cast<unsigned>(seconds * 1000.0);
}

}  // namespace

void ToolkitTest::SetUp() {
  ScriptedTest::SetUp();
  toolkit_state = ToolkitState{0, false, 0};
  mem_fail_never();
}

void ToolkitTest::TearDown() {
  // A test may leave an allocation failure armed, which must not reach the next one.
  mem_fail_never();
  ScriptedTest::TearDown();
}

bool is_refusal(const ToneRecord& t) {
  return t.hertz == REJECT_TONE_HZ && t.milliseconds == milliseconds(REJECT_TONE_SECONDS);
}

bool is_notice(const ToneRecord& t) {
  return t.hertz == NOTICE_TONE_HZ && t.milliseconds == milliseconds(NOTICE_TONE_SECONDS);
}

int refusals() {
  int n = 0;
  for (const ToneRecord& t : scripted_tones()) n += is_refusal(t);
  return n;
}
