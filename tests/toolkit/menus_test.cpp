/*
 * Runs whole menus, bars and lists, against a scripted keyboard and a screen model, and checks the
 * answer, the beeps and what is left on the screen. Most tests go through run_keys, which supplies
 * the keys when the menu first asks for one, so the first drawing can be inspected before any key
 * is handled. Answers are item numbers counted from 1, with 0 for Esc or a menu that could not be
 * built. Tables of cases reinstall the scripted device between runs where earlier output or keys
 * would disturb the next one. The last tests make allocations fail or give impossible menus and
 * expect an untouched screen.
 */
#include "toolkit/menus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/toolkit/toolkit_fixture.h"
#include "toolkit/memory.h"
#include "toolkit/menu_keys.h"
#include "toolkit/text.h"

namespace {

const char* const MAIN_ITEMS[] = {">Salida", "E>xplica", ">Juego", ">Opciones", nullptr};
// These are the places for a bar over columns 2 to 77. The lengths count the blank on both sides
// of a text, and 14 blank columns lie between neighbours: 2 + 8 + 14 = 24.
constexpr int MAIN_COLUMNS[] = {2, 24, 47, 68};
constexpr int MAIN_LENGTHS[] = {8, 9, 7, 10};
const char* const LETTERS[] = {">Alfa", ">Bravo", ">Charlie", ">Delta", ">Eco", nullptr};

const char* const BAR_HELP = "ENTER: acepta. ESC: anula. IZQUIERDA, DERECHA: mueve";
const char* const LIST_HELP = "ENTER: acepta. ESC: anula. ARRIBA, ABAJO: mueve";

// The texts' first n entries, ended by a null pointer.
std::vector<const char*> first_items(const char* const* texts, int n) {
  // The menu calls take no count, so the null pointer is what ends the shortened list.
  std::vector<const char*> out(texts, texts + n);
  out.push_back(nullptr);
  return out;
}

// Which cells of a row slice show the selected colours: the text black on light
// grey, or the hotkey letter light green on light grey.
bool shows_selected(int row, int col, int length) {
  for (int c = col; c < col + length; ++c)
    if (bg_at(row, c) != 7 || (fg_at(row, c) != 0 && fg_at(row, c) != 10)) return false;
  return true;
}
bool shows_unselected(int row, int col, int length) {
  for (int c = col; c < col + length; ++c)
    if (bg_at(row, c) != 0 || (fg_at(row, c) != 7 && fg_at(row, c) != 10)) return false;
  return true;
}

// The main menu's bar with item `selected` in the selected form (0: none).
void expect_main_bar(int selected) {
  const char* names[] = {" Salida ", " Explica ", " Juego ", " Opciones "};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(names[k]);
    int col = MAIN_COLUMNS[k], len = MAIN_LENGTHS[k];
    EXPECT_EQ(row_utf8(2, col, len), names[k]);
    EXPECT_TRUE(k + 1 == selected ? shows_selected(2, col, len) : shows_unselected(2, col, len));
    // Explica is the one text marked before its second letter, so its hotkey lies one column
    // further in.
    int letter = col + (k == 1 ? 2 : 1);
    EXPECT_EQ(fg_at(2, letter), 10);
    EXPECT_EQ(bg_at(2, letter), k + 1 == selected ? 7 : 0);
  }
  // The gaps after Salida and Explica run from 2 + 8 = 10 to 23 and from 24 + 9 = 33 to 46.
  EXPECT_TRUE(is_blank_box(2, 10, 2, 23));
  EXPECT_TRUE(is_blank_box(2, 33, 2, 46));
}

// Runs the keys through a menu call with sound on; `during` sees the screen
// when the first key is needed.
struct Outcome {
  int32_t result;
  int beeps;
};
// Installs a callback for the moment the menu wants a key and finds none queued. That moment comes
// after the first drawing, which is why `during` can look at a finished screen. The callback then
// queues the entire script, and a second shortage gets false because there is nothing more to
// give.
Outcome run_keys(const std::vector<int>& keys, const std::function<int32_t()>& call,
                 const std::function<void()>& during = {}) {
  // Refused keys are counted through their tones, so sound must be on and tones from earlier runs
  // cleared before the call.
  toolkit_state.sound_enabled = true;
  scripted_clear_tones();
  bool first = true;
  scripted_on_starved([&] {
    if (!first) return false;
    first = false;
    if (during) during();
    for (int k : keys) script_key(k);
    return true;
  });
  int32_t result = call();
  // The callback refers to this function's locals and parameters, so it must be removed before
  // they go out of scope.
  scripted_on_starved({});
  return {result, refusals()};
}

int32_t main_bar(int32_t initial) {
  return menu_bar(2, 2, 77, MAIN_ITEMS, initial);
}

}  // namespace

class Menus : public ToolkitTest {};

TEST_F(Menus, BarShowsPromptAndHelpWhileRunningAndStaysDrawnAfterEsc) {
  // Columns 1 and 78 are the neighbours of the bar's 2 to 77; the marks there show whether the bar
  // clears too much.
  screen_model().cells[2][1] = ScreenCell{'|', ATTR_DEFAULT};
  screen_model().cells[2][78] = ScreenCell{'|', ATTR_DEFAULT};
  Outcome r = run_keys(
      {KEY_ESC}, [] { return main_bar(3); },
      [] {
        EXPECT_EQ(row_trimmed(22), "Elige una de las opciones");
        EXPECT_EQ(row_trimmed(23), BAR_HELP);
        EXPECT_EQ(fg_at(22, 0), 0);
        EXPECT_EQ(bg_at(23, 79), 2);
        EXPECT_TRUE(cursor_is_hidden(screen_model()));
        expect_main_bar(3);
      });
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(toolkit_state.last_key, KEY_ESC);
  expect_main_bar(3);
  // Both message rows must be blank again after the menu ends, while the bar itself stays as it
  // was last drawn.
  EXPECT_TRUE(is_blank_box(22, 0, 23, 79, 0));
  EXPECT_TRUE(cursor_is_hidden(screen_model()));
  EXPECT_EQ(screen_char(2, 1), '|');  // outside the bar
  EXPECT_EQ(screen_char(2, 78), '|');
}

TEST_F(Menus, BarMovesWrapAroundAndHotkeysAcceptAtOnceInEitherCase) {
  struct Case {
    const char* name;
    int32_t initial;
    std::vector<int> keys;
    int32_t result;
    int shown;  // the item left in the selected form
    int beeps;
  };
  // Result and shown item differ only for Esc, which answers 0 but leaves the selection where the
  // last move put it. In the case with keys outside the set, Home, F1, q, Up and 1 each beep once,
  // making 5, and the selection stays on item 2.
  const Case cases[] = {
      {"left from the first item", 1, {KEY_LEFT, KEY_ENTER}, 4, 4, 0},
      {"right from the last item", 4, {KEY_RIGHT, KEY_ENTER}, 1, 1, 0},
      {"two steps right", 1, {KEY_RIGHT, KEY_RIGHT, KEY_ENTER}, 3, 3, 0},
      {"j", 1, {'j'}, 3, 3, 0},
      {"J", 4, {'J'}, 3, 3, 0},
      {"x", 3, {'x'}, 2, 2, 0},
      {"X", 1, {'X'}, 2, 2, 0},
      {"o after a move", 1, {KEY_RIGHT, 'o'}, 4, 4, 0},
      {"keys outside the set", 2, {KEY_HOME, KEY_F1, 'q', KEY_UP, '1', KEY_ENTER}, 2, 2, 5},
      {"esc after a move", 2, {KEY_RIGHT, KEY_ESC}, 0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripted_device_install();
    Outcome r = run_keys(c.keys, [&] { return main_bar(c.initial); });
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.beeps, c.beeps);
    EXPECT_EQ(toolkit_state.last_key, c.keys.back());
    expect_main_bar(c.shown);
  }
}

TEST_F(Menus, ListMovesWrapUnlessTheListScrolls) {
  struct Case {
    const char* name;
    int items, rows;
    int32_t initial;
    std::vector<int> keys;
    int32_t result;
    int beeps;
  };
  // Wrapping depends on whether all items fit: four items in four rows wrap from 1 up to 4, but
  // five items in four rows scroll, so Up on item 1 is refused with a beep. In "down and up" the
  // selection goes 2, 3, 4, 3.
  const Case cases[] = {
      {"up from the first item", 4, 4, 1, {KEY_UP, KEY_ENTER}, 4, 0},
      {"down from the last item", 4, 4, 4, {KEY_DOWN, KEY_ENTER}, 1, 0},
      {"down and up", 4, 5, 2, {KEY_DOWN, KEY_DOWN, KEY_UP, KEY_ENTER}, 3, 0},
      {"c", 4, 4, 1, {'c'}, 3, 0},
      {"D", 4, 4, 1, {'D'}, 4, 0},
      {"left and right are not list keys", 4, 4, 2, {KEY_LEFT, KEY_RIGHT, KEY_ENTER}, 2, 2},
      {"more items than rows: no wrap", 5, 4, 1, {KEY_UP, KEY_ENTER}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripted_device_install();
    auto texts = first_items(LETTERS, c.items);
    Outcome r = run_keys(c.keys, [&] {
      return menu_list(6, 30, static_cast<uint8_t>(6 + c.rows - 1), 49, texts.data(), c.initial);
    });
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.beeps, c.beeps);
  }
}

TEST_F(Menus, AHotkeyInEitherCaseAcceptsTheFirstItemWithItsLetter) {
  const char* const texts[] = {">Uno", ">Otro", "Sub>o", ">ñu"_cp437, nullptr};
  const struct {
    int key;
    int32_t result;
  } cases[] = {{'o', 2}, {'O', 2}, {'U', 1}, {165 /* Ñ */, 4}, {164 /* ñ */, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    scripted_device_install();
    // The menu starts on item 3, which also has the hotkey o, yet o answers 2. The search
    // therefore begins at the top of the list and not at the selected item.
    EXPECT_EQ(run_keys({c.key}, [&] { return menu_list(6, 30, 9, 49, texts, 3); }).result,
              c.result);
  }
}

TEST_F(Menus, ListShowsOneItemPerRowAndClearsTheRowsBelow) {
  // Fills one row more than the list above and below, so that both clearing inside rows 6 to 9 and
  // restraint outside them can be seen.
  for (int row = 5; row <= 10; ++row)
    for (auto& cell : screen_model().cells[row]) cell = ScreenCell{'#', make_attr(1, 14)};
  auto texts = first_items(LETTERS, 3);
  Outcome r = run_keys(
      {KEY_ESC}, [&] { return menu_list(6, 30, 9, 49, texts.data(), 2); },
      [] { EXPECT_EQ(row_trimmed(23), LIST_HELP); });
  EXPECT_EQ(r.result, 0);
  const char* names[] = {" Alfa ", " Bravo ", " Charlie "};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(names[k]);
    int len = static_cast<int>(std::strlen(names[k]));
    EXPECT_EQ(row_utf8(6 + k, 30, len), names[k]);
    EXPECT_TRUE(k == 1 ? shows_selected(6 + k, 30, len) : shows_unselected(6 + k, 30, len));
    EXPECT_EQ(fg_at(6 + k, 31), 10);
    // An item's row is blanked from the end of its text to the list's right edge, and the selected
    // colours cover the text only.
    EXPECT_TRUE(is_blank_box(6 + k, 30 + len, 6 + k, 49));
  }
  EXPECT_TRUE(is_blank_box(9, 30, 9, 49));
  EXPECT_EQ(row_utf8(5, 30, 20), std::string(20, '#'));  // outside the list
  EXPECT_EQ(row_utf8(10, 30, 20), std::string(20, '#'));
  EXPECT_EQ(screen_char(7, 29), '#');
  EXPECT_EQ(screen_char(7, 50), '#');
}

// Marks drawn over items 3 and 4 after the first drawing must survive a move
// between items 1 and 2.
TEST_F(Menus, AMoveRedrawsOnlyTheTwoItemsConcerned) {
  struct Case {
    const char* name;
    int move_key;
    int row[4], col[4];
    std::function<int32_t()> call;
  };
  auto letters = first_items(LETTERS, 4);
  const Case cases[] = {
      {"bar", KEY_RIGHT, {2, 2, 2, 2}, {2, 24, 47, 68}, [] { return main_bar(1); }},
      {"list",
       KEY_DOWN,
       {6, 7, 8, 9},
       {30, 30, 30, 30},
       [&] { return menu_list(6, 30, 9, 49, letters.data(), 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripted_device_install();
    bool moved = false;
    // The callback works in two stages, which run_keys cannot do. The first request for a key
    // comes after the initial drawing: it plants the marks and queues the move. The second comes
    // after the move has been drawn: it checks the screen and queues Enter, so the call answers 2.
    scripted_on_starved([&] {
      if (moved) {
        EXPECT_TRUE(shows_unselected(c.row[0], c.col[0] + 2, 3));
        EXPECT_TRUE(shows_selected(c.row[1], c.col[1] + 2, 3));
        for (int k = 2; k < 4; ++k) EXPECT_EQ(screen_char(c.row[k], c.col[k] + 3), '@') << k;
        script_key(KEY_ENTER);
        return true;
      }
      moved = true;
      // Three columns in from an item's start is inside its text, so redrawing items 3 or 4 would
      // overwrite the mark.
      for (int k = 2; k < 4; ++k)
        screen_model().cells[c.row[k]][c.col[k] + 3] = ScreenCell{'@', ATTR_DEFAULT};
      script_key(c.move_key);
      return true;
    });
    EXPECT_EQ(c.call(), 2);
  }
}

TEST_F(Menus, EnterAndEscComeBeforeTheLoopsSet) {
  const KeyCode with_both[] = {KEY_ENTER, KEY_ESC, 'a', 0};
  struct Case {
    const char* name;
    KeySet keys;
    std::vector<int> script;
    int result;
    int beeps;
  };
  // The set holds Enter and Esc itself, so looking in the set first would report them as
  // MENU_KEY_MOVE. Refused keys beep and the reading goes on: b and F1 give 2 beeps before a is
  // taken. A null set refuses everything but Enter and Esc.
  const Case cases[] = {
      {"enter", with_both, {KEY_ENTER}, MENU_KEY_ACCEPT, 0},
      {"esc", with_both, {KEY_ESC}, MENU_KEY_CANCEL, 0},
      {"a key of the set", with_both, {'b', KEY_F1, 'a'}, MENU_KEY_MOVE, 2},
      {"no set at all", nullptr, {'a', KEY_LEFT, KEY_ESC}, MENU_KEY_CANCEL, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripted_device_install();
    Outcome r = run_keys(c.script, [&] { return read_menu_key(c.keys); });
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.beeps, c.beeps);
    EXPECT_EQ(toolkit_state.last_key, c.script.back());
  }
}

TEST_F(Menus, AnInitialItemOutsideTheMenuStartsOnTheNearestItem) {
  auto three = first_items(LETTERS, 3);
  auto five = first_items(LETTERS, 5);
  struct Case {
    const char* name;
    int32_t initial;
    int32_t result;
    std::function<int32_t(int32_t)> call;
  };
  const Case cases[] = {
      {"bar, 0", 0, 1, main_bar},
      {"bar, -7", -7, 1, main_bar},
      {"bar, 5", 5, 4, main_bar},
      {"list, 0", 0, 1, [&](int32_t i) { return menu_list(6, 30, 9, 49, three.data(), i); }},
      {"list, 1000", 1000, 3, [&](int32_t i) { return menu_list(6, 30, 9, 49, three.data(), i); }},
      {"scrolling list, 0", 0, 1,
       [&](int32_t i) { return menu_list(6, 30, 9, 49, five.data(), i); }},
      {"scrolling list, 6", 6, 5,
       [&](int32_t i) { return menu_list(6, 30, 9, 49, five.data(), i); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripted_device_install();
    // Enter as the only key answers the starting item itself, so the result shows how the initial
    // value was limited: 0 becomes 1, and 1000 in a list of three becomes 3.
    EXPECT_EQ(run_keys({KEY_ENTER}, [&] { return c.call(c.initial); }).result, c.result);
  }
}

TEST_F(Menus, ASingleItemBarIsCentredAndMovesStayOnIt) {
  const char* const one[] = {">Uno", nullptr};
  // Left and Right both lead back to item 1. The text takes 5 of 20 columns, and half of the 15
  // spare ones, rounded down, puts it at 10 + 7 = 17.
  Outcome r =
      run_keys({KEY_LEFT, KEY_RIGHT, KEY_ENTER}, [&] { return menu_bar(2, 10, 29, one, 1); });
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(row_utf8(2, 17, 5), " Uno ");
  EXPECT_TRUE(shows_selected(2, 17, 5));
}

// The working copy of the selected item holds 81 characters; a longer text
// still shows as wide as the screen allows, selected or not, and its hotkey
// far beyond the screen still accepts it.
TEST_F(Menus, ListTextsLongerThanTheWorkingCopyAreShownSafely) {
  std::string long_text(200, 'a');
  long_text.insert(150, ">");
  // The mark now sits at index 150, so this replaces the letter right after it and makes z the
  // hotkey, unlike any other letter in the text.
  long_text[151] = 'z';
  const char* const texts[] = {long_text.c_str(), ">Corto", nullptr};
  std::string shown = " " + std::string(79, 'a');
  // Moving away and back twice draws the long item in both its unselected and selected forms
  // before Z accepts it.
  Outcome r = run_keys({KEY_DOWN, KEY_UP, KEY_DOWN, KEY_UP, 'Z'},
                       [&] { return menu_list(5, 0, 6, 79, texts, 1); });
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(row_utf8(5), shown);
  EXPECT_TRUE(shows_selected(5, 0, 80));
  EXPECT_EQ(row_trimmed(6), " Corto");
  EXPECT_TRUE(shows_unselected(6, 0, 7));
}

// Every allocation of building a menu fails in turn: the call answers 0 at
// once, reads no key, draws nothing and keeps nothing. Without its key set a
// menu still ends on Enter and Esc, and every other key beeps.
TEST_F(Menus, OutOfMemoryAnswersZeroOrLeavesOnlyEnterAndEsc) {
  auto four = first_items(LETTERS, 4);
  auto five = first_items(LETTERS, 5);
  struct Case {
    const char* name;
    std::function<OwnedMenu()> create;
    std::function<int32_t()> call;  // initial item 2
    std::vector<int> other_keys;
  };
  const Case cases[] = {
      {"bar",
       [] { return menu_create(MENU_LAYOUT_BAR, 2, 2, 2, 77, 4, MAIN_ITEMS); },
       [] { return main_bar(2); },
       {KEY_RIGHT, KEY_LEFT, 's'}},
      {"list",
       [&] { return menu_create(MENU_LAYOUT_LIST, 6, 30, 9, 49, 4, four.data()); },
       [&] { return menu_list(6, 30, 9, 49, four.data(), 2); },
       {KEY_DOWN, 'a'}},
      {"scrolling list",
       [&] { return menu_create(MENU_LAYOUT_LIST, 6, 30, 9, 49, 5, five.data()); },
       [&] { return menu_list(6, 30, 9, 49, five.data(), 2); },
       {KEY_PGDN, KEY_DOWN, 'e'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripted_device_install();
    // Building the menu once without failures tells how many allocations it needs, so the loop
    // below covers each of them even if that number changes.
    long before = mem_allocation_count();
    c.create();
    long allocations = mem_allocation_count() - before;
    ASSERT_GE(allocations, 4);
    for (long n = 1; n <= allocations; ++n) {
      SCOPED_TRACE(n);
      ScreenModel screen = screen_model();
      long live = mem_live_blocks();
      // Enter is queued as a trap: a menu that ran after all would take it and answer 2, while one
      // that gives up leaves it in the queue.
      script_key(KEY_ENTER);
      mem_fail_at(n);
      EXPECT_EQ(c.call(), 0);
      mem_fail_never();
      EXPECT_EQ(0, std::memcmp(screen.cells, screen_model().cells, sizeof screen.cells));
      EXPECT_EQ(script_keys_left(), 1u);
      EXPECT_EQ(mem_live_blocks(), live);
      script_clear();
    }
    for (int end : {KEY_ENTER, KEY_ESC}) {
      long live = mem_live_blocks();
      std::vector<int> keys = c.other_keys;
      keys.push_back(end);
      // The menu itself now gets all its memory, and the next allocation, for the key set, is the
      // one that fails.
      mem_fail_at(allocations + 1);  // the key set
      Outcome r = run_keys(keys, c.call);
      mem_fail_never();
      // The moves and hotkeys in other_keys are refused, so the selection never leaves item 2 and
      // Enter answers 2. The beeps must equal the number of those keys, for example 3 for the bar.
      EXPECT_EQ(r.result, end == KEY_ENTER ? 2 : 0);
      EXPECT_EQ(r.beeps, static_cast<int>(c.other_keys.size()));
      EXPECT_EQ(mem_live_blocks(), live);
    }
  }
}

TEST_F(Menus, MenusThatCannotShowTheirItemsAnswerZeroAndDrawNothing) {
  const char* const none[] = {nullptr};
  // Each text is 14 characters plus two blanks, and the bar from column 10 to 24 has 15 columns.
  const char* const wide[] = {"Primera opcion", "Segunda opcion", nullptr};  // 16 + 16 > 15
  struct Case {
    const char* name;
    std::function<int32_t()> call;
  };
  const Case cases[] = {
      {"bar without items", [&] { return menu_bar(2, 10, 24, none, 1); }},
      {"bar too narrow", [&] { return menu_bar(2, 10, 24, wide, 1); }},
      {"list without items", [&] { return menu_list(5, 10, 9, 24, none, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenModel screen = screen_model();
    script_key(KEY_ENTER);
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(0, std::memcmp(screen.cells, screen_model().cells, sizeof screen.cells));
    EXPECT_EQ(script_keys_left(), 1u);
    // The unread Enter has to go, or the next case would find two keys left instead of one.
    script_clear();
  }
}
