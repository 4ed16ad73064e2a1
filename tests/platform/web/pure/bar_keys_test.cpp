#include "platform/web/pure/bar_keys.h"

#include <gtest/gtest.h>

namespace {

PromptKeys told(std::initializer_list<KeyCode> keys, uint8_t takes = 0) {
  PromptKeys p{};
  int n = 0;
  for (KeyCode k : keys) p.keys[n++] = k;
  p.hotkeys[0] = 'J';
  p.takes = takes;
  return p;
}

TEST(BarKeys, NamesTheKeysInTheirOrderAndLeavesOutTheNameless) {
  EXPECT_EQ(bar_key_names(told({KEY_ENTER, KEY_ESC, KEY_LEFT, KEY_RIGHT, KEY_HOME, KEY_END, KEY_INS,
                                KEY_BACKSPACE, KEY_DEL, KEY_F4, KEY_F5})),
            "ENTER\nESC\nIZQUIERDA\nDERECHA\nINICIO\nFIN\nINSERT\nRETROCESO\nSUPRIMIR\nF4\nF5\n");
  EXPECT_EQ(bar_key_names(told({'s', 'S', KEY_ENTER, 'n', 'N', KEY_ESC})),
            "s\nS\nENTER\nn\nN\nESC\n");
  EXPECT_EQ(bar_key_names(told({KEY_TAB, KEY_F1, KEY_SPACE})), "ESPACIO\n");
  EXPECT_EQ(bar_key_names(told({0xA4})), "ñ\n");  // code page 437's ñ, in UTF-8
  EXPECT_EQ(bar_key_names(told({})), "");
}

TEST(BarKeys, NamesWhatThePromptTakes) {
  EXPECT_EQ(bar_takes_names(0), "");
  EXPECT_EQ(bar_takes_names(PROMPT_TAKES_TEXT | PROMPT_ASKS_NUMBER), "text number");
  EXPECT_EQ(bar_takes_names(PROMPT_ASKS_NUMBER), "number");
  EXPECT_EQ(bar_takes_names(PROMPT_TAKES_ANY_KEY), "any");
}

TEST(BarKeys, AKeyByItsNameOnlyWhileThePromptTakesIt) {
  PromptKeys list = told({KEY_UP, KEY_DOWN, KEY_ENTER, KEY_ESC});
  EXPECT_EQ(bar_key_code(list, "ARRIBA"), KEY_UP);
  EXPECT_EQ(bar_key_code(list, "ESC"), KEY_ESC);
  EXPECT_EQ(bar_key_code(list, "IZQUIERDA"), 0);  // the main bar's, gone with it
  EXPECT_EQ(bar_key_code(list, "J"), 0);          // hotkeys are typed
  EXPECT_EQ(bar_key_code(list, ""), 0);
  EXPECT_EQ(bar_key_code(told({KEY_F1, KEY_SPACE}), ""), 0);
  EXPECT_EQ(bar_key_code(told({'s', KEY_ENTER}), "s"), 's');
}

}  // namespace
