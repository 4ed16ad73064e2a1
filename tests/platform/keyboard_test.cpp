// The keyboard as the PC's console reads it: a character a call, an extended
// key as 0 and then its scan code, and a key's second half counted as
// waiting.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/platform/scripted.h"

namespace {

class Keyboard : public ScriptedTest {};

TEST_F(Keyboard, GivesAnExtendedKeyAsZeroThenItsScanCode) {
  struct Case {
    const char* name;
    int key;                 // the device's code
    std::vector<int> chars;  // what the reads give, in order
  } cases[] = {
      {"letter", 'a', {'a'}},    {"Enter", 13, {13}},       {"code page 437's last", 255, {255}},
      {"Up", 256 + 72, {0, 72}}, {"F4", 256 + 62, {0, 62}}, {"Alt+F4", 256 + 107, {0, 107}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script_key(c.key);
    script_key('z');
    for (int expected : c.chars) {
      EXPECT_TRUE(keyboard_key_waiting());
      EXPECT_EQ(keyboard_read_char(), expected);
    }
    EXPECT_EQ(keyboard_read_char(), 'z') << "the next key after the whole of this one";
  }
}

}  // namespace
