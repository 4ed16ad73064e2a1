/*
 * Checks how a prompt's keys become the names handed to the page's key bar, and how a pressed name
 * turns back into a key code. Both directions work from the same PromptKeys, so a name counts
 * while its key is in the prompt's list. The helpers build such a prompt and collect its
 * newline-ended names as one string.
 */
#include "platform/web/pure/bar_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

PromptKeys told(std::initializer_list<KeyCode> keys, uint8_t takes = 0) {
  PromptKeys p{};
  int n = 0;
  for (KeyCode k : keys) p.keys[n++] = k;
  // A hotkey is set in each prompt so the tests also show that hotkeys are neither named nor found
  // by name.
  p.hotkeys[0] = 'J';
  p.takes = takes;
  return p;
}

std::string names_of(const PromptKeys& p) {
  char names[BAR_KEY_NAMES_ROOM];
  bar_key_names(p, names);
  return names;
}

TEST(BarKeys, NamesTheKeysInTheirOrderAndLeavesOutTheNameless) {
  EXPECT_EQ(names_of(told({KEY_ENTER, KEY_ESC, KEY_LEFT, KEY_RIGHT, KEY_HOME, KEY_END, KEY_INS,
                           KEY_BACKSPACE, KEY_DEL, KEY_F4, KEY_F5})),
            "ENTER\nESC\nIZQUIERDA\nDERECHA\nINICIO\nFIN\nINSERT\nRETROCESO\nSUPRIMIR\nF4\nF5\n");
  EXPECT_EQ(names_of(told({'s', 'S', KEY_ENTER, 'n', 'N', KEY_ESC})), "s\nS\nENTER\nn\nN\nESC\n");
  EXPECT_EQ(names_of(told({KEY_TAB, KEY_F1, KEY_SPACE})), "ESPACIO\n");
  EXPECT_EQ(names_of(told({0xA4, 'a'})), "a\n");  // code page 437's ñ is typed
  EXPECT_EQ(names_of(told({})), "");
  // The most keys a prompt tells, each of the longest name, fit.
  PromptKeys full{};
  for (int i = 0; i < PROMPT_KEYS_ROOM; ++i) full.keys[i] = KEY_LEFT;
  // IZQUIERDA has 9 letters and its newline makes 10 bytes for each key.
  EXPECT_EQ(names_of(full).size(), static_cast<std::size_t>(PROMPT_KEYS_ROOM * 10));
}

TEST(BarKeys, NamesWhatThePromptTakes) {
  EXPECT_STREQ(bar_takes_names(0), "");
  EXPECT_STREQ(bar_takes_names(PROMPT_TAKES_TEXT | PROMPT_ASKS_NUMBER), "text number");
  EXPECT_STREQ(bar_takes_names(PROMPT_ASKS_NUMBER), "number");
  EXPECT_STREQ(bar_takes_names(PROMPT_TAKES_ANY_KEY), "any");
  EXPECT_STREQ(bar_takes_names(PROMPT_TAKES_TEXT), "text");
}

TEST(BarKeys, AKeyByItsNameOnlyWhileThePromptTakesIt) {
  PromptKeys list = told({KEY_UP, KEY_DOWN, KEY_ENTER, KEY_ESC});
  EXPECT_EQ(bar_key_code(list, "ARRIBA"), KEY_UP);
  EXPECT_EQ(bar_key_code(list, "ESC"), KEY_ESC);
  EXPECT_EQ(bar_key_code(list, "IZQUIERDA"), 0);  // the main bar's, gone with it
  EXPECT_EQ(bar_key_code(list, "J"), 0);          // hotkeys are typed
  EXPECT_EQ(bar_key_code(list, ""), 0);
  // F1 has no name, and an empty name must not match it.
  EXPECT_EQ(bar_key_code(told({KEY_F1, KEY_SPACE}), ""), 0);
  EXPECT_EQ(bar_key_code(told({'s', KEY_ENTER}), "s"), 's');
}

}  // namespace
