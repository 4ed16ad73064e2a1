/*
 * Drives menu_list one key at a time and compares the list with a small text picture after each
 * key. The list asks for a key only when the last one has been dealt with, so the hook that runs
 * on an empty key queue checks the picture and queues the next key. A Walk holds such a sequence
 * with its closing key, result and number of refusals. Two further tests look at the scrolling
 * underneath: which cells travel with the inner rows, and what scroll_box does on its own.
 */
#include "toolkit/scrolling_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "support/toolkit/toolkit_fixture.h"
#include "toolkit/menus.h"
#include "toolkit/screen.h"

namespace {

const char* const NAMES[] = {"Alfa",    "Bravo", "Charlie", "Delta", "Eco",
                             "Foxtrot", "Golf",  "Hotel",   "India", "Julieta"};
// Same order as NAMES. The '>' marks the letter behind it as the item's hotkey and is not shown,
// so the pictures are checked against NAMES.
const char* const TEXTS[] = {">Alfa",    ">Bravo", ">Charlie", ">Delta", ">Eco",
                             ">Foxtrot", ">Golf",  ">Hotel",   ">India", ">Julieta"};

constexpr int TOP = 5, LEFT = 20, WIDTH = 20;
const char* const SCROLL_HELP = "ENTER: acepta. ESC: anula. ARRIBA, ABAJO, REPAG, AVPAG: mueve";

// Checks the list's rows against a picture such as "^ 4 5* 6 v": ^ and v are
// the marker rows, a number is that item, and * marks the selected one.
::testing::AssertionResult list_shows(int rows, const std::string& picture) {
  std::istringstream in(picture);
  std::vector<std::string> tokens;
  for (std::string t; in >> t;) tokens.push_back(t);
  if (static_cast<int>(tokens.size()) != rows)
    return ::testing::AssertionFailure() << "picture has " << tokens.size() << " rows";
  for (int i = 0; i < rows; ++i) {
    int row = TOP + i;
    const std::string& t = tokens[i];
    auto fail = [&] {
      return ::testing::AssertionFailure()
             << "row " << i << " should be " << t << " in \"" << picture << "\", is \""
             << row_utf8(row, LEFT, WIDTH) << "\"";
    };
    if (t == "^" || t == "v") {
      // Codes 24 and 25 are the up and down arrows of the PC character set; a marker row is filled
      // with them over its whole width, red on black.
      uint8_t arrow = t == "^" ? 24 : 25;
      for (int c = LEFT; c < LEFT + WIDTH; ++c)
        if (screen_char(row, c) != arrow || screen_attr(row, c) != make_attr(0, 4)) return fail();
      continue;
    }
    bool selected = t.back() == '*';
    int item = std::stoi(t);
    std::string display = std::string(" ") + NAMES[item - 1] + " ";
    // Taken before the padding: the selection bar covers the name and its two blanks, for " Eco "
    // five columns, and the rest of the row must stay black.
    int len = static_cast<int>(display.size());
    display.resize(WIDTH, ' ');
    if (screen_text(row, LEFT, WIDTH) != display) return fail();
    int bg = selected ? 7 : 0, fg = selected ? 0 : 7;
    // LEFT + 1 is the hotkey letter, which keeps its own foreground 10 whether selected or not;
    // only its background follows the bar.
    if (fg_at(row, LEFT + 1) != 10 || bg_at(row, LEFT + 1) != bg) return fail();
    for (int c = LEFT + 2; c < LEFT + len; ++c)
      if (fg_at(row, c) != fg || bg_at(row, c) != bg) return fail();
    for (int c = LEFT + len; c < LEFT + WIDTH; ++c)
      if (bg_at(row, c) != 0) return fail();
  }
  return ::testing::AssertionSuccess();
}

struct Step {
  int key;  // 0 for the screen on entry
  const char* picture;
};

struct Walk {
  const char* name;
  int count, rows;
  // Items count from 1 here and in result, where 0 means the list was left with ESC.
  int32_t initial;
  std::vector<Step> steps;
  int final_key;
  const char* final_picture;
  int32_t result;
  int beeps;
};

}  // namespace

class ScrollingList : public ToolkitTest {
 protected:
  // Presses the walk's keys one at a time, checking the list after each.
  void walk(const Walk& w) {
    SCOPED_TRACE(w.name);
    scripted_device_install();
    toolkit_state.sound_enabled = true;
    std::vector<const char*> texts(TEXTS, TEXTS + w.count);
    texts.push_back(nullptr);
    std::size_t next = 0;
    scripted_on_starved([&] {
      if (next >= w.steps.size()) return false;
      EXPECT_TRUE(list_shows(w.rows, w.steps[next].picture)) << "after step " << next;
      EXPECT_EQ(row_trimmed(22), "Elige una de las opciones");
      EXPECT_EQ(row_trimmed(23), SCROLL_HELP);
      ++next;
      // Step 0 has no key of its own: the call that checks it queues the key of step 1, whose
      // picture the next call then checks. After the last step comes final_key.
      script_key(next < w.steps.size() ? w.steps[next].key : w.final_key);
      return true;
    });
    int32_t result = menu_list(TOP, LEFT, static_cast<uint8_t>(TOP + w.rows - 1), LEFT + WIDTH - 1,
                               texts.data(), w.initial);
    // The hook refers to locals of this function and must be gone before they are.
    scripted_on_starved({});
    EXPECT_EQ(next, w.steps.size());
    EXPECT_EQ(result, w.result);
    EXPECT_EQ(refusals(), w.beeps);
    // The list stays on the screen after the choice, while the help on rows 22 and 23 is wiped.
    EXPECT_TRUE(list_shows(w.rows, w.final_picture));
    EXPECT_TRUE(is_blank_box(22, 0, 23, 79, 0));
    EXPECT_TRUE(cursor_is_hidden(screen_model()));
  }
};

TEST_F(ScrollingList, TenItemsOverFiveRows) {
  // Ten items, five rows, item 5 selected. Both markers leave three inner rows, and a page is as
  // long as that: PgDn goes from 6 to 9. There item 10 is the only one left below, so it takes the
  // place of the lower marker.
  walk({"worked example",
        10,
        5,
        5,
        {{0, "^ 4 5* 6 v"},
         {KEY_DOWN, "^ 5 6* 7 v"},
         {KEY_PGDN, "^ 7 8 9* 10"},
         {KEY_UP, "^ 7 8* 9 10"},
         {KEY_UP, "^ 6 7* 8 v"}},
        KEY_ENTER,
        "^ 6 7* 8 v",
        7,
        0});
}

TEST_F(ScrollingList, WalksToTheEndsAndBack) {
  // With five rows the selection stays in the middle while both markers show: from 3, Down scrolls
  // to "^ 3 4* 5 v". Near an end an item replaces the marker and the selection moves through the
  // rows instead. The first walk counts four refusals: Down and PgDn on the last item, Up and PgUp
  // on the first. A page that can still move is shortened without a beep, as from 8 to 10 instead
  // of 11.
  const Walk walks[] = {
      {"down through the whole list and up again",
       7,
       5,
       1,
       {{0, "1* 2 3 4 v"},
        {KEY_DOWN, "1 2* 3 4 v"},
        {KEY_DOWN, "1 2 3* 4 v"},
        {KEY_DOWN, "^ 3 4* 5 v"},
        {KEY_DOWN, "^ 4 5* 6 7"},
        {KEY_DOWN, "^ 4 5 6* 7"},
        {KEY_DOWN, "^ 4 5 6 7*"},
        {KEY_DOWN, "^ 4 5 6 7*"},
        {KEY_PGDN, "^ 4 5 6 7*"},
        {KEY_UP, "^ 4 5 6* 7"},
        {KEY_UP, "^ 4 5* 6 7"},
        {KEY_UP, "^ 3 4* 5 v"},
        {KEY_UP, "1 2 3* 4 v"},
        {KEY_UP, "1 2* 3 4 v"},
        {KEY_UP, "1* 2 3 4 v"},
        {KEY_UP, "1* 2 3 4 v"},
        {KEY_PGUP, "1* 2 3 4 v"}},
       KEY_ESC,
       "1* 2 3 4 v",
       0,
       4},
      {"one item more than rows, from the last",
       6,
       5,
       6,
       {{0, "^ 3 4 5 6*"}, {KEY_UP, "^ 3 4 5* 6"}, {KEY_UP, "^ 3 4* 5 6"}, {KEY_UP, "1 2 3* 4 v"}},
       KEY_ENTER,
       "1 2 3* 4 v",
       3,
       0},
      {"pages stop at the ends",
       10,
       5,
       8,
       {{0, "^ 7 8* 9 10"},
        {KEY_PGDN, "^ 7 8 9 10*"},
        {KEY_PGUP, "^ 6 7* 8 v"},
        {KEY_PGUP, "^ 3 4* 5 v"},
        {KEY_PGUP, "1* 2 3 4 v"}},
       KEY_ENTER,
       "1* 2 3 4 v",
       1,
       0},
      {"three rows: one inner row, a page of one",
       5,
       3,
       1,
       {{0, "1* 2 v"},
        {KEY_DOWN, "1 2* v"},
        {KEY_DOWN, "^ 3* v"},
        {KEY_DOWN, "^ 4* 5"},
        {KEY_DOWN, "^ 4 5*"},
        {KEY_PGUP, "^ 4* 5"},
        {KEY_PGUP, "^ 3* v"},
        {KEY_UP, "1 2* v"},
        {KEY_PGDN, "^ 3* v"}},
       KEY_ENTER,
       "^ 3* v",
       3,
       0},
      {"four rows keep the selection off the markers",
       8,
       4,
       1,
       {{0, "1* 2 3 v"},
        {KEY_DOWN, "1 2* 3 v"},
        {KEY_DOWN, "1 2 3* v"},
        {KEY_DOWN, "^ 3 4* v"},
        {KEY_UP, "^ 3* 4 v"},
        {KEY_UP, "1 2* 3 v"},
        {KEY_UP, "1* 2 3 v"}},
       KEY_ESC,
       "1* 2 3 v",
       0,
       0},
  };
  for (const Walk& w : walks) walk(w);
}

TEST_F(ScrollingList, HotkeysJumpToTheirItemAndAcceptIt) {
  // The hotkey is the closing key each time, without ENTER, and either case of the letter works.
  // 'z' belongs to no item and counts as one refusal; 'e' then accepts item 5, which is already
  // selected.
  const Walk walks[] = {
      {"i", 10, 5, 1, {{0, "1* 2 3 4 v"}}, 'i', "^ 7 8 9* 10", 9, 0},
      {"C", 10, 5, 9, {{0, "^ 7 8 9* 10"}}, 'C', "1 2 3* 4 v", 3, 0},
      {"a letter no item has",
       10,
       5,
       5,
       {{0, "^ 4 5* 6 v"}, {'z', "^ 4 5* 6 v"}},
       'e',
       "^ 4 5* 6 v",
       5,
       1},
  };
  for (const Walk& w : walks) walk(w);
}

// Fewer than three rows leave no room for markers: every row shows an item,
// the selection moves one item a page, and nothing scrolls.
TEST_F(ScrollingList, ListsOfOneOrTwoRowsShowItemsOnly) {
  // With two rows the selected item sits in the lower row unless it is item 1. Each walk has one
  // refusal, a move down from the last item.
  const Walk walks[] = {
      {"two rows",
       4,
       2,
       1,
       {{0, "1* 2"},
        {KEY_DOWN, "1 2*"},
        {KEY_DOWN, "2 3*"},
        {KEY_PGDN, "3 4*"},
        {KEY_DOWN, "3 4*"},
        {KEY_UP, "2 3*"},
        {KEY_PGUP, "1 2*"},
        {KEY_UP, "1* 2"}},
       KEY_ENTER,
       "1* 2",
       1,
       1},
      {"one row",
       3,
       1,
       2,
       {{0, "2*"}, {KEY_DOWN, "3*"}, {KEY_PGDN, "3*"}, {KEY_PGUP, "2*"}, {KEY_UP, "1*"}},
       KEY_ENTER,
       "1*",
       1,
       1},
  };
  for (const Walk& w : walks) walk(w);
}

// Up and Down move the inner rows with the BIOS scroll: marks beyond the item
// texts travel with them, while the marker rows stay as they were.
TEST_F(ScrollingList, OneLineMovesScrollTheInnerRows) {
  struct Case {
    const char* name;
    int32_t initial;
    int key;
    const char* marks_after;  // the mark on each row's last column; '.' none
  };
  // From item 5 the rows read "^ 4 5* 6 v". Down lifts the inner marks B, C and D by one: B falls
  // out and a blank comes in above E. Up does the reverse and pushes D out.
  const Case cases[] = {
      {"down", 5, KEY_DOWN, "ACD.E"},
      {"up", 6, KEY_UP, "A.BCE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripted_device_install();
    int pass = 0;
    scripted_on_starved([&] {
      if (pass++ == 0) {
        for (int i = 0; i < 5; ++i)
          screen_model().cells[TOP + i][LEFT + WIDTH - 1] =
              ScreenCell{static_cast<uint8_t>('A' + i), make_attr(0, 7)};
        script_key(c.key);
      } else {
        for (int i = 0; i < 5; ++i) {
          char want = c.marks_after[i];
          uint8_t got = screen_char(TOP + i, LEFT + WIDTH - 1);
          EXPECT_EQ(got, want == '.' ? ' ' : want) << "row " << i;
        }
        script_key(KEY_ESC);
      }
      return true;
    });
    std::vector<const char*> texts(TEXTS, TEXTS + 10);
    texts.push_back(nullptr);
    EXPECT_EQ(menu_list(TOP, LEFT, TOP + 4, LEFT + WIDTH - 1, texts.data(), c.initial), 0);
    EXPECT_EQ(pass, 2);
  }
}

TEST_F(ScrollingList, ScrollBoxClearsWhatComesInToTheCurrentBackground) {
  struct Case {
    const char* name;
    bool down;
    uint8_t lines;
    const char* rows_after;  // rows 3 to 6, columns 10 to 12; '.' a blank on red
  };
  // The four rows start as aaa, bbb, ccc and ddd. Up by one drops aaa; nine lines are more than
  // the box holds and leave it blank.
  const Case cases[] = {
      {"up one", false, 1, "bbb ccc ddd ..."},
      {"down two", true, 2, "... ... aaa bbb"},
      {"more lines than the box", true, 9, "... ... ... ..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripted_device_install();
    for (int r = 0; r < SCREEN_ROWS; ++r)
      for (auto& cell : screen_model().cells[r]) cell = ScreenCell{'#', make_attr(1, 7)};
    for (int r = 3; r <= 6; ++r)
      for (int col = 10; col <= 12; ++col)
        screen_model().cells[r][col] = ScreenCell{static_cast<uint8_t>('a' + r - 3), ATTR_DEFAULT};
    set_colours(4, 7);
    scroll_box(c.down, c.lines, 3, 10, 6, 12);
    std::istringstream want(c.rows_after);
    for (int r = 3; r <= 6; ++r) {
      std::string w;
      want >> w;
      bool blank = w == "...";
      EXPECT_EQ(screen_text(r, 10, 3), blank ? "   " : w) << r;
      EXPECT_EQ(bg_at(r, 11), blank ? 4 : 0) << r;
    }
    EXPECT_EQ(row_trimmed(2), std::string(80, '#'));  // nothing outside the box
    EXPECT_EQ(row_trimmed(7), std::string(80, '#'));
    EXPECT_EQ(screen_char(4, 9), '#');
    EXPECT_EQ(screen_char(4, 13), '#');
  }
  for (int r = 0; r < SCREEN_ROWS; ++r)
    for (auto& cell : screen_model().cells[r]) cell = ScreenCell{'#', make_attr(1, 7)};
  ScreenModel before = screen_model();
  scroll_box(true, 1, 6, 10, 5, 12);  // an empty box: nothing moves or clears
  scroll_box(false, 1, 6, 10, 5, 12);
  EXPECT_EQ(0, std::memcmp(before.cells, screen_model().cells, sizeof before.cells));
}
