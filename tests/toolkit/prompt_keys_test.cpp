// What each prompt tells the device it takes while it waits, and a menu where
// it stands and which item is selected; and that nothing is told once it has
// ended.
#include "platform/prompt_keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/key_names.h"
#include "support/toolkit/toolkit_fixture.h"
#include "toolkit/chooser.h"
#include "toolkit/line_editor.h"
#include "toolkit/memory.h"
#include "toolkit/menus.h"
#include "toolkit/message_lines.h"
#include "toolkit/toolkit_state.h"

namespace {

using Keys = std::vector<KeyCode>;

Keys keys_of(const KeyCode* set) {
  Keys out;
  for (; *set; ++set) out.push_back(*set);
  return out;
}

const Keys BAR_KEYS = {KEY_ENTER, KEY_ESC, KEY_LEFT, KEY_RIGHT};
const Keys LIST_KEYS = {KEY_ENTER, KEY_ESC, KEY_UP, KEY_DOWN};
const Keys SCROLL_KEYS = {KEY_ENTER, KEY_ESC, KEY_UP, KEY_DOWN, KEY_PGUP, KEY_PGDN};
const Keys CHOOSER_KEYS = {KEY_ENTER, KEY_ESC,  KEY_LEFT, KEY_RIGHT, KEY_UP,
                           KEY_DOWN,  KEY_HOME, KEY_END,  KEY_F4};
const Keys EDITOR_KEYS = {KEY_ENTER, KEY_ESC,       KEY_LEFT, KEY_RIGHT, KEY_HOME, KEY_END,
                          KEY_INS,   KEY_BACKSPACE, KEY_DEL,  KEY_F4,    KEY_F5};
const Keys YES_NO_KEYS = {'s', 'S', KEY_ENTER, 'n', 'N', KEY_ESC};

const char* const ITEMS[] = {">Uno", "D>os", ">Tres", ">Otro", nullptr};  // Otro's O is Dos's
const char* const MANY[] = {">Uno", ">Dos", ">Tres", ">Cuatro", ">Cinco", ">Seis", nullptr};

struct PromptCase {
  const char* name;
  std::function<void()> run;
  std::vector<int> leave;  // keys that end the prompt
  Keys keys;
  Keys hotkeys;
  uint8_t takes;
  bool names_on_help;  // every key's name stands on the message lines
  PromptList list = {};
};

void PrintTo(const PromptCase& c, std::ostream* os) {
  *os << c.name;
}

const PromptCase PROMPT_CASES[] = {
    {"BarMenu",
     [] { menu_bar(2, 2, 77, ITEMS, 1); },
     {KEY_ESC},
     BAR_KEYS,
     {'U', 'o', 'T'},
     0,
     true,
     {2, 2, 2, 77, 4, 1, true}},
    {"ListMenu",
     [] { menu_list(5, 10, 9, 30, ITEMS, 1); },
     {KEY_ENTER},
     LIST_KEYS,
     {'U', 'o', 'T'},
     0,
     true,
     {5, 10, 9, 30, 4, 1, false}},
    {"ScrollingList",
     [] { menu_list(5, 10, 8, 30, MANY, 1); },
     {'s'},
     SCROLL_KEYS,
     {'U', 'D', 'T', 'C', 'S'},
     0,
     true,
     {5, 10, 8, 30, 6, 1, false}},
    {"Chooser",
     [] { choose_number(3, 2, 1, 12, 15, 40, RED, LIGHT_GREY); },
     {KEY_ENTER},
     CHOOSER_KEYS,
     {},
     PROMPT_ASKS_NUMBER,
     true},
    {"LineEditor",
     [] { edit_line("ab", 10, 12, 30, RED, LIGHT_GREY); },
     {KEY_ESC},
     EDITOR_KEYS,
     {},
     PROMPT_TAKES_TEXT,
     false},
    {"LineEditorForANumber",
     [] { edit_line_for_number("", 7, 12, 30, RED, LIGHT_GREY); },
     {'4', '2', KEY_ENTER},
     EDITOR_KEYS,
     {},
     PROMPT_TAKES_TEXT | PROMPT_ASKS_NUMBER,
     false},
    {"YesNoQuestion", [] { ask_yes_no("¿Seguro?"); }, {'n'}, YES_NO_KEYS, {}, 0, true},
    {"RedNotice",
     [] { show_notice_space("Falta memoria"); },
     {KEY_SPACE},
     {KEY_SPACE},
     {},
     0,
     true},
    // Esc leaves it, though its line names Space alone.
    {"RedNoticeLeftWithEsc",
     [] { show_notice_space_or_esc("No se entiende"); },
     {KEY_ESC},
     {KEY_SPACE, KEY_ESC},
     {},
     0,
     false},
    {"NoticeOfAnyKey",
     [] { show_notice_any_key(""); },
     {'q'},
     {KEY_ENTER, KEY_ESC},
     {},
     PROMPT_TAKES_ANY_KEY,
     false},
};

class PromptKeysOfPrompts : public ToolkitTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PromptKeysOfPrompts, ToldWhileWaitingAndNoLonger) {
  const PromptCase& c = GetParam();
  PromptKeys seen{};
  std::string help;
  bool asked = false;
  scripted_on_starved([&] {
    if (asked) return false;
    asked = true;
    seen = prompt_keys();
    help = row_trimmed(22) + "\n" + row_trimmed(23);
    for (int k : c.leave) script_key(k);
    return true;
  });
  c.run();
  ASSERT_TRUE(asked);
  EXPECT_EQ(script_keys_left(), 0u);
  EXPECT_EQ(keys_of(seen.keys), c.keys);
  EXPECT_EQ(keys_of(seen.hotkeys), c.hotkeys);
  EXPECT_EQ(seen.takes, c.takes);
  EXPECT_EQ(seen.list, c.list);
  if (c.names_on_help) {
    for (KeyCode k : c.keys)
      EXPECT_NE(help.find(key_name(k)), std::string::npos) << key_name(k) << " in\n" << help;
  }
  EXPECT_EQ(prompt_keys().keys[0], 0);
  EXPECT_EQ(prompt_keys().hotkeys[0], 0);
  EXPECT_EQ(prompt_keys().takes, 0);
  EXPECT_EQ(prompt_keys().list, PromptList{});
}

INSTANTIATE_TEST_SUITE_P(Toolkit, PromptKeysOfPrompts, ::testing::ValuesIn(PROMPT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

using PromptsTelling = ToolkitTest;

// The notice's key is taken from the start of its tone.
TEST_F(PromptsTelling, ARedNoticeTellsItsKeyDuringItsTone) {
  toolkit_state.sound_enabled = true;
  Keys during_tone;
  scripted_on_delay([&](unsigned) { during_tone = keys_of(prompt_keys().keys); });
  script_key(KEY_SPACE);
  show_notice_space("Falta memoria");
  scripted_on_delay(nullptr);
  EXPECT_EQ(during_tone, Keys{KEY_SPACE});
}

// A refused key's tone leaves the prompt's keys told.
TEST_F(PromptsTelling, ARefusedKeyKeepsThePromptsKeys) {
  toolkit_state.sound_enabled = true;
  Keys during_tone;
  scripted_on_delay([&](unsigned) { during_tone = keys_of(prompt_keys().keys); });
  script_keys({'x', 'n'});
  ask_yes_no("¿Seguro?");
  scripted_on_delay(nullptr);
  EXPECT_EQ(refusals(), 1);
  EXPECT_EQ(during_tone, YES_NO_KEYS);
}

// A menu whose key set can't be made takes Enter and Esc alone, and says so.
TEST_F(PromptsTelling, AMenuWithoutItsKeySetTellsEnterAndEscAlone) {
  OwnedMenu menu = menu_create(MENU_LAYOUT_LIST, 5, 10, 9, 30, 4, ITEMS);
  ASSERT_TRUE(menu);
  PromptKeys seen{};
  scripted_on_starved([&] {
    seen = prompt_keys();
    script_key(KEY_ESC);
    return true;
  });
  mem_fail_at(1);
  run_list_menu(menu.get(), 1, MENU_PROMPT);
  mem_fail_never();
  scripted_on_starved(nullptr);
  EXPECT_EQ(keys_of(seen.keys), (Keys{KEY_ENTER, KEY_ESC}));
  EXPECT_EQ(seen.hotkeys[0], 0);
  menu_destroy(std::move(menu));
}

// Each move of a menu's selection is told before the next key is read, and
// a refused key's tone leaves it where it stood.
TEST_F(PromptsTelling, AMenuTellsItsSelectionAtEveryMove) {
  struct Case {
    const char* name;
    std::function<void()> run;
    std::vector<int> keys;
    std::vector<int32_t> told;     // the selection told before each key
    std::vector<int32_t> at_tone;  // and during each refusal's tone
  };
  const Case cases[] = {
      {"bar, round the ends",
       [] { menu_bar(2, 2, 77, ITEMS, 1); },
       {KEY_LEFT, KEY_RIGHT, KEY_RIGHT, KEY_ESC},
       {1, 4, 1, 2},
       {}},
      {"list, round the ends",
       [] { menu_list(5, 10, 9, 30, ITEMS, 4); },
       {KEY_DOWN, KEY_UP, KEY_UP, KEY_ENTER},
       {4, 1, 4, 3},
       {}},
      // Six items over four rows: a page is two items.
      {"scrolling list",
       [] { menu_list(5, 10, 8, 30, MANY, 2); },
       {KEY_PGDN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_PGUP, KEY_UP, KEY_PGUP, KEY_ENTER},
       {2, 4, 5, 6, 6, 4, 3, 1},
       {6}},  // Down on the last item
  };
  toolkit_state.sound_enabled = true;
  for (const Case& c : cases) {
    std::vector<int32_t> told, during_tone;
    std::size_t next = 0;
    scripted_on_starved([&] {
      if (next == c.keys.size()) return false;
      told.push_back(prompt_keys().list.selected);
      script_key(c.keys[next++]);
      return true;
    });
    scripted_on_delay([&](unsigned) { during_tone.push_back(prompt_keys().list.selected); });
    c.run();
    scripted_on_starved(nullptr);
    scripted_on_delay(nullptr);
    EXPECT_EQ(told, c.told) << c.name;
    EXPECT_EQ(during_tone, c.at_tone) << c.name;
  }
}

// A prompt run over a menu's list, then ended, brings back the menu's.
TEST_F(PromptsTelling, AnInnerPromptTellsNoListAndGivesTheMenusBack) {
  PromptList where = {5, 10, 9, 30, 4, 2, false};
  PromptKeysTold menu(nullptr, nullptr, 0, &where);
  PromptList inside{};
  scripted_on_starved([&] {
    inside = prompt_keys().list;
    script_key('n');
    return true;
  });
  ask_yes_no("¿Seguro?");
  scripted_on_starved(nullptr);
  EXPECT_EQ(inside, PromptList{});
  EXPECT_EQ(prompt_keys().list, where);
}

// A script run out inside a prompt leaves nothing told behind it.
TEST_F(PromptsTelling, APromptLeftByAnErrorTellsNothingAfter) {
  EXPECT_THROW(ask_yes_no("¿Seguro?"), ScriptExhausted);
  EXPECT_EQ(prompt_keys().keys[0], 0);
}

}  // namespace
