/*
 * Checks which key presses count as the browser's paste: each row gives a key's meaning, its place
 * on the keyboard and the modifiers held, and web_key_is_paste must answer as the row says.
 */
#include <gtest/gtest.h>

#include "platform/web/pure/web_keys.h"

namespace {

struct PasteCase {
  const char* key;
  const char* code;
  // Bits joined with |, 0 for none. Ctrl+V stays a paste with Caps Lock on, which makes the key
  // "V", but Shift or Alt added to Ctrl ends it.
  unsigned modifiers;
  bool paste;
};

class WebPaste : public ::testing::TestWithParam<PasteCase> {};

TEST_P(WebPaste, IsTheBrowsers) {
  const PasteCase& c = GetParam();
  EXPECT_EQ(web_key_is_paste(c.key, c.code, c.modifiers), c.paste);
}

INSTANTIATE_TEST_SUITE_P(Keys, WebPaste,
                         ::testing::Values(PasteCase{"v", "KeyV", WEB_CTRL, true},
                                           PasteCase{"V", "KeyV", WEB_CTRL | WEB_CAPS_LOCK, true},
                                           // A layout whose V is elsewhere: the key's meaning.
                                           PasteCase{"v", "Period", WEB_CTRL, true},
                                           PasteCase{"Insert", "Insert", WEB_SHIFT, true},
                                           PasteCase{"v", "KeyV", 0, false},
                                           PasteCase{"v", "KeyV", WEB_CTRL | WEB_ALT, false},
                                           PasteCase{"V", "KeyV", WEB_CTRL | WEB_SHIFT, false},
                                           PasteCase{"Insert", "Insert", 0, false},
                                           PasteCase{"Insert", "Insert", WEB_CTRL, false},
                                           PasteCase{"c", "KeyC", WEB_CTRL, false}));

}  // namespace
