/*
 * Checks the menu data built by menu_create, the key sets made from it and the drawing of single
 * items, without running a menu loop. Texts carry a '>' before their hotkey letter; creation turns
 * them into display texts with a blank on both sides, plus hotkey positions and, for bars,
 * columns. Key sets and draw_menu_item then work from those stored positions. The drawing tests
 * fill rows with '#' first, so that cells written outside the expected range show up.
 */
#include "toolkit/menu_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/toolkit/toolkit_fixture.h"
#include "toolkit/menu_keys.h"
#include "toolkit/text.h"

namespace {

const char* const MAIN_ITEMS[] = {">Salida", "E>xplica", ">Juego", ">Opciones", nullptr};

// Copies a key set up to its zero terminator, which is left out, so that order and duplicates can
// be compared.
std::vector<int> members(const OwnedKeySet& keys) {
  std::vector<int> out;
  for (const KeyCode* k = keys.get(); *k; ++k) out.push_back(*k);
  return out;
}

// Gives the list exactly one row per text: eight texts take rows 5 to 12. The text pointers need
// to stay valid only as far as the caller's own vector does.
OwnedMenu make_list(const std::vector<const char*>& texts) {
  auto n = static_cast<int32_t>(texts.size());
  return menu_create(MENU_LAYOUT_LIST, 5, 10, static_cast<uint8_t>(5 + n - 1), 40, n, texts.data());
}

void fill_row(int row, char c, uint8_t attr) {
  for (auto& cell : screen_model().cells[row]) cell = ScreenCell{static_cast<uint8_t>(c), attr};
}

}  // namespace

class MenuModel : public ToolkitTest {};

TEST_F(MenuModel, DisplayTextsDropTheMarksAndTheFirstMarkGivesTheHotkey) {
  struct Case {
    const char* text;
    const char* display;
    int hotkey_pos;
    char letter;
  };
  const Case cases[] = {
      {">Salida", " Salida ", 1, 'S'},
      {"E>xplica", " Explica ", 2, 'x'},
      {"Sin marca", " Sin marca ", 0, ' '},
      {"a>b>c>", " abc ", 2, 'b'},        // every mark goes, the first one counts
      {"Fin>", " Fin ", 4, ' '},          // a mark at the end marks the trailing blank
      {"Uno> dos", " Uno dos ", 4, ' '},  // a mark before a blank marks the blank
      {">", "  ", 1, ' '},
      {"", "  ", 0, ' '},
  };
  std::vector<const char*> texts;
  for (const Case& c : cases) texts.push_back(c.text);
  OwnedMenu m = make_list(texts);
  ASSERT_TRUE(m);
  for (int k = 0; k < m->count; ++k) {
    SCOPED_TRACE(cases[k].text);
    // A hotkey position indexes the display text. It equals the first mark's index plus one,
    // because the leading blank shifts the text while the mark itself drops out: "E>xplica" has
    // its mark at 1 and its x at 2. Position 0 is the leading blank and means no hotkey.
    EXPECT_STREQ(m->items[k].get(), cases[k].display);
    EXPECT_EQ(m->hotkey_pos[k], cases[k].hotkey_pos);
    EXPECT_EQ(m->items[k][m->hotkey_pos[k]], cases[k].letter);
  }
}

TEST_F(MenuModel, AMarkBeyondWhatAByteCountsGivesNoHotkey) {
  std::string long_text = std::string(300, 'a');
  // The letter would stand at display position 281, above the 255 a byte can hold. The length is
  // 300 letters plus two blanks, so the mark is still removed although the hotkey is dropped.
  long_text.insert(280, ">");
  OwnedMenu m = make_list({long_text.c_str()});
  ASSERT_TRUE(m);
  EXPECT_EQ(m->hotkey_pos[0], 0);
  EXPECT_EQ(std::strlen(m->items[0].get()), 302u);
  EXPECT_EQ(members(build_menu_keys(m.get(), LIST_MOVE_KEYS)),
            (std::vector<int>{KEY_UP, KEY_DOWN}));
}

TEST_F(MenuModel, KeySetsHoldTheMoveKeysThenBothCasesOfEachHotkey) {
  OwnedMenu bar = menu_create(MENU_LAYOUT_BAR, 2, 2, 2, 77, 4, MAIN_ITEMS);
  ASSERT_TRUE(bar);
  EXPECT_EQ(members(build_menu_keys(bar.get(), BAR_MOVE_KEYS)),
            (std::vector<int>{KEY_LEFT, KEY_RIGHT, 's', 'S', 'x', 'X', 'j', 'J', 'o', 'O'}));

  // No mark and a marked blank add nothing; accented letters take the case
  // maps; a letter without cases stands twice; a shared letter comes twice.
  OwnedMenu list =
      make_list({"Sin marca", "Fin>", ">ñu"_cp437, "á>É"_cp437, ">Otro", "Sub>o", ">1"});
  ASSERT_TRUE(list);
  // Lower case comes first whichever case the text uses: the marked É gives 130 and then 144.
  EXPECT_EQ(members(build_menu_keys(list.get(), SCROLL_MOVE_KEYS)),
            (std::vector<int>{KEY_UP, KEY_DOWN, KEY_PGUP, KEY_PGDN, 164, 165, 130, 144, 'o', 'O',
                              'o', 'O', '1', '1'}));
}

TEST_F(MenuModel, BarColumnsSpreadTheItemsAndCentreASingleOne) {
  struct Case {
    const char* name;
    std::vector<const char*> texts;
    uint8_t left, right;
    std::vector<int> columns;
  };
  // The spare columns are divided evenly between the gaps. In the main menu the texts take 8 + 9 +
  // 7 + 10 = 34 of 76 columns, leaving 42, or 14 per gap: 2, 2 + 8 + 14 = 24, 47, 68. With three
  // texts of 3 in 20 columns, 11 spare give two gaps of 5 and one column over.
  const Case cases[] = {
      {"main menu", {">Salida", "E>xplica", ">Juego", ">Opciones"}, 2, 77, {2, 24, 47, 68}},
      {"one spare column stays at the right", {">a", ">b", ">c"}, 10, 29, {10, 18, 26}},
      {"texts that just fit", {"abc", "def"}, 0, 9, {0, 5}},
      {"a single item is centred", {">Uno"}, 10, 29, {17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedMenu m = menu_create(MENU_LAYOUT_BAR, 2, c.left, 2, c.right,
                              static_cast<int32_t>(c.texts.size()), c.texts.data());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->rows, 1);
    std::vector<int> got(m->columns.get(), m->columns.get() + m->count);
    EXPECT_EQ(got, c.columns);
  }
}

TEST_F(MenuModel, MenusWithoutItemsAndBarsTooNarrowForTheirTextsAreNotBuilt) {
  const char* const two[] = {"abcd", "efgh"};  // display texts of 6 each
  long live = mem_live_blocks();
  // Columns 0 to 10 are 11 cells for 12 characters; one more column is just enough. That
  // successful menu is a temporary, freed before the block count is compared.
  EXPECT_FALSE(menu_create(MENU_LAYOUT_BAR, 2, 0, 2, 10, 2, two));
  EXPECT_TRUE(menu_create(MENU_LAYOUT_BAR, 2, 0, 2, 11, 2, two));
  EXPECT_FALSE(menu_create(MENU_LAYOUT_BAR, 2, 0, 2, 79, 0, two));
  EXPECT_FALSE(menu_create(MENU_LAYOUT_LIST, 2, 0, 9, 79, 0, two));
  EXPECT_FALSE(menu_create(MENU_LAYOUT_LIST, 2, 0, 9, 79, -3, two));
  EXPECT_EQ(mem_live_blocks(), live);
}

TEST_F(MenuModel, ItemsShowTheirColoursWithTheHotkeyLetterInLightGreen) {
  struct Case {
    bool selected;
    int bg, fg;
  };
  const Case cases[] = {{false, 0, 7}, {true, 7, 0}};
  OwnedMenu m = menu_create(MENU_LAYOUT_BAR, 2, 2, 2, 77, 4, MAIN_ITEMS);
  ASSERT_TRUE(m);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected ? "selected" : "unselected");
    fill_row(2, '#', make_attr(1, 14));
    draw_menu_item(m.get(), 2, 2, 24, m->items[1].get(), c.selected);
    EXPECT_EQ(row_utf8(2, 23, 11), "# Explica #");  // exactly as wide as the text
    for (int col = 24; col <= 32; ++col) {
      EXPECT_EQ(bg_at(2, col), c.bg) << col;
      EXPECT_EQ(fg_at(2, col), col == 26 ? 10 : c.fg) << col;
    }
  }
}

TEST_F(MenuModel, ItemsAreCutAtTheirWidthAndNeverPassTheScreenEdge) {
  struct Case {
    const char* name;
    uint8_t left, right;
    const char* shown;  // the row from left on
    int letter_column;  // where the light green x stands; -1 nowhere
  };
  // " Abcdefghxij ": the hotkey x has index 9.
  const Case cases[] = {
      {"cut at the width, the letter at its own column", 10, 15, " Abcde###x###", 19},
      {"the letter on the last column", 70, 79, " Abcdefghx", 79},
      {"letter beyond the screen edge", 75, 79, " Abcd", -1},
      {"the list reaches past the screen", 74, 100, " Abcde", -1},
  };
  const char* const texts[] = {"Abcdefgh>xij", nullptr};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripted_device_install();
    fill_row(5, '#', ATTR_DEFAULT);
    fill_row(6, '#', ATTR_DEFAULT);
    OwnedMenu m = menu_create(MENU_LAYOUT_LIST, 5, c.left, 5, c.right, 1, texts);
    ASSERT_TRUE(m);
    draw_menu_item(m.get(), 1, 5, c.left, m->items[0].get(), false);
    std::string shown = c.shown;
    EXPECT_EQ(row_utf8(5, c.left, static_cast<int>(shown.size())), shown);
    EXPECT_EQ(row_utf8(6), std::string(80, '#'));  // nothing ran onto the next row
    // Comparing two conditions checks both directions at once: light green at the letter's column
    // and nowhere else. With -1 no column matches, so the row must hold no light green.
    for (int col = 0; col < SCREEN_COLS; ++col)
      EXPECT_EQ(fg_at(5, col) == 10, col == c.letter_column) << col;
  }
}
