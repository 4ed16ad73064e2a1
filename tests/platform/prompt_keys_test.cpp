// What a device reads of the waiting prompt: the keys told, copied and cut to
// their room, brought back as they were when the prompt ends; and the keys'
// names as the key help writes them.
#include "platform/prompt_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_names.h"

namespace {

// Copies the codes up to the closing 0, which is left out. The set must not be null and must end
// in 0, or the loop runs past its end.
std::vector<KeyCode> keys_of(const KeyCode* set) {
  std::vector<KeyCode> out;
  for (; *set; ++set) out.push_back(*set);
  return out;
}

}  // namespace

TEST(PromptKeys, ToldKeysAreCopiedAndEndWithTheirTeller) {
  // The count carries over from earlier prompts, so the checks compare against this starting value
  // instead of a fixed number.
  uint32_t changes = prompt_keys().changes;
  {
    KeyCode keys[] = {KEY_ENTER, KEY_ESC, KEY_LEFT, 0};
    KeyCode letters[] = {'S', 'x', 0};
    PromptKeysTold told(keys, letters, PROMPT_ASKS_NUMBER);
    keys[0] = KEY_F5;  // the teller's arrays may change or go: the copy stays
    letters[1] = 'y';
    EXPECT_EQ(keys_of(prompt_keys().keys), (std::vector<KeyCode>{KEY_ENTER, KEY_ESC, KEY_LEFT}));
    EXPECT_EQ(keys_of(prompt_keys().hotkeys), (std::vector<KeyCode>{'S', 'x'}));
    EXPECT_EQ(prompt_keys().takes, PROMPT_ASKS_NUMBER);
    // Telling both sets and the flags together counts as a single change.
    EXPECT_EQ(prompt_keys().changes, changes + 1);
  }
  EXPECT_EQ(prompt_keys().keys[0], 0);
  EXPECT_EQ(prompt_keys().hotkeys[0], 0);
  EXPECT_EQ(prompt_keys().takes, 0);
  // The end of the teller's scope counts too: one change for telling and one for taking back,
  // hence 2.
  EXPECT_EQ(prompt_keys().changes, changes + 2);
}

TEST(PromptKeys, AnInnerPromptGivesBackTheOuterOnesKeys) {
  const KeyCode outer[] = {KEY_SPACE, 0};
  const KeyCode inner[] = {'s', 'S', KEY_ENTER, 'n', 'N', KEY_ESC, 0};
  PromptKeysTold first(outer, nullptr, PROMPT_TAKES_ANY_KEY);
  {
    // The inner set replaces the outer one instead of adding to it: six keys are read, without
    // KEY_SPACE. Its destructor puts the outer set back, so tellers must end in the reverse order
    // of their start.
    PromptKeysTold second(inner, nullptr, 0);
    EXPECT_EQ(keys_of(prompt_keys().keys).size(), 6u);
    EXPECT_EQ(prompt_keys().takes, 0);
  }
  EXPECT_EQ(keys_of(prompt_keys().keys), std::vector<KeyCode>{KEY_SPACE});
  EXPECT_EQ(prompt_keys().takes, PROMPT_TAKES_ANY_KEY);
}

// A menu's moves are told without counting a change: its keys stay as told.
TEST(PromptKeys, AMenusListIsToldAndFollowsItsSelection) {
  const KeyCode keys[] = {KEY_ENTER, KEY_ESC, KEY_UP, KEY_DOWN, 0};
  const PromptList where = {5, 10, 9, 30, 12, 1, false};
  {
    PromptKeysTold told(keys, nullptr, 0, &where);
    // Read after the telling, which counts a change itself, so that only the effect of select() is
    // measured.
    uint32_t changes = prompt_keys().changes;
    told.select(9);
    // Only the sixth value follows the selection, here from 1 to 9; the rest stay as told.
    const PromptList moved = {5, 10, 9, 30, 12, 9, false};
    EXPECT_EQ(prompt_keys().list, moved);
    EXPECT_EQ(prompt_keys().changes, changes);
  }
  EXPECT_EQ(prompt_keys().list, PromptList{});
}

TEST(PromptKeys, KeysBeyondTheRoomAreCut) {
  std::vector<KeyCode> many, letters;
  // One length overfills both sets, four codes past the hotkeys' room.
  for (KeyCode k = 'a'; k < 'a' + PROMPT_HOTKEYS_ROOM + 4; ++k) {
    many.push_back(k);
    letters.push_back(k);
  }
  many.push_back(0);
  letters.push_back(0);
  PromptKeysTold told(many.data(), letters.data(), 0);
  std::vector<KeyCode> kept = keys_of(prompt_keys().keys);
  // Stops here on a wrong size, since front() and back() on an empty vector are undefined.
  ASSERT_EQ(kept.size(), static_cast<std::size_t>(PROMPT_KEYS_ROOM));
  EXPECT_EQ(kept.front(), 'a');
  // The first codes are kept and the tail is dropped. The closing 0 takes none of the room.
  EXPECT_EQ(kept.back(), 'a' + PROMPT_KEYS_ROOM - 1);
  EXPECT_EQ(keys_of(prompt_keys().hotkeys).size(), static_cast<std::size_t>(PROMPT_HOTKEYS_ROOM));
}

// A null pointer is accepted for either set and reads back as a set whose first code is 0.
TEST(PromptKeys, NoSetToldIsAnEmptySet) {
  PromptKeysTold told(nullptr, nullptr, PROMPT_TAKES_TEXT);
  EXPECT_EQ(prompt_keys().keys[0], 0);
  EXPECT_EQ(prompt_keys().hotkeys[0], 0);
  EXPECT_EQ(prompt_keys().takes, PROMPT_TAKES_TEXT);
}

TEST(KeyNames, AsTheKeyHelpWritesThem) {
  struct Case {
    KeyCode code;
    const char* name;
  } cases[] = {
      {KEY_ENTER, "ENTER"},
      {KEY_ESC, "ESC"},
      {KEY_SPACE, "ESPACIO"},
      {KEY_BACKSPACE, "RETROCESO"},
      {KEY_DEL, "SUPRIMIR"},
      {KEY_INS, "INSERT"},
      {KEY_LEFT, "IZQUIERDA"},
      {KEY_RIGHT, "DERECHA"},
      {KEY_UP, "ARRIBA"},
      {KEY_DOWN, "ABAJO"},
      {KEY_HOME, "INICIO"},
      {KEY_END, "FIN"},
      {KEY_PGUP, "REPAG"},
      {KEY_PGDN, "AVPAG"},
      {KEY_F4, "F4"},
      {KEY_F5, "F5"},
      {'s', "s"},
      {'S', "S"},
      {'0', "0"},
      {'~', "~"},
      {164, "\xA4"},  // ñ
      {254, "\xFE"},
  };
  for (const Case& c : cases) {
    // A null name must end the test here, because building a std::string from null is undefined.
    ASSERT_NE(key_name(c.code), nullptr) << c.code;
    EXPECT_EQ(std::string(key_name(c.code)), c.name) << c.code;
  }
}

TEST(KeyNames, KeysNoPromptNamesHaveNone) {
  // The braces give the plain numbers the type KeyCode, as a braced list in a range-for needs a
  // single element type.
  for (KeyCode code : {KeyCode{0}, KEY_TAB, KeyCode{1}, KeyCode{255}, KEY_F1, KEY_F6, KEY_ALT_S,
                       KEY_CTRL_LEFT, KEY_SHIFT_TAB, KEY_DROPPED, KEY_UNMAPPABLE})
    EXPECT_EQ(key_name(code), nullptr) << code;
}
