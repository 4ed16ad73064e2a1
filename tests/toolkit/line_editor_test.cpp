#include "toolkit/line_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/keyboard.h"
#include "support/toolkit/toolkit_fixture.h"
#include "toolkit/keyboard.h"
#include "toolkit/memory.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit_state.h"

namespace {

constexpr int ROW = 12, COLUMN = 30;

// Runs the editor at ROW, COLUMN on grey over red with `keys` queued; each time
// it has polled long for a key and none is left, the screen is kept and the
// next round of keys is queued.
struct Session {
  std::vector<std::vector<int>> rounds;
  std::vector<ScreenModel> seen;
  OwnedString result;
};

void run(Session& s, const char* initial, uint8_t max_len, const std::vector<int>& keys) {
  for (int k : keys) script_key(k);
  scripted_on_starved([&s] {
    if (s.seen.size() >= s.rounds.size()) return false;
    s.seen.push_back(screen_model());
    for (int k : s.rounds[s.seen.size() - 1]) script_key(k);
    return true;
  });
  s.result = edit_line(initial, max_len, ROW, COLUMN, RED, LIGHT_GREY);
}

std::string field(const ScreenModel& m, int width) {
  std::string s;
  for (int c = COLUMN; c < COLUMN + width; ++c) s += static_cast<char>(m.cells[ROW][c].ch);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool same_cells(const ScreenModel& a, const ScreenModel& b) {
  return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0;
}

const std::string N_TILDE = cp437("ñ");

}  // namespace

class LineEditor : public ToolkitTest {};

// The text and the cursor once the keys are played, seen while the editor
// waits for more; Enter then returns that text.
TEST_F(LineEditor, EditingKeysChangeTextAndPosition) {
  const struct {
    const char* initial;
    uint8_t max_len;
    std::vector<int> keys;
    std::string text;
    int position;
  } cases[] = {
      {"", 7, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, "abcdefh", 6},
      // Insert in a full field loses the last character; overwrite replaces.
      {"abcdefg", 7, {KEY_RIGHT, KEY_RIGHT, 'X'}, "abXcdef", 3},
      {"abcdefg", 7, {KEY_INS, KEY_RIGHT, KEY_RIGHT, 'X'}, "abXdefg", 3},
      {"abc", 5, {KEY_INS, KEY_END, 'X', 'Y', 'Z'}, "abcXZ", 4},
      {"abc", 6, {'X'}, "Xabc", 1},
      // Right and End stop after the last character, or on it in a full field.
      {"abc", 5, {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT}, "abc", 3},
      {"abcde", 5, {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT}, "abcde", 4},
      {"abc", 5, {KEY_END}, "abc", 3},
      {"abcde", 5, {KEY_END}, "abcde", 4},
      {"abc", 5, {KEY_LEFT}, "abc", 0},
      {"abc", 5, {KEY_END, KEY_LEFT, KEY_HOME}, "abc", 0},
      {"abc", 5, {KEY_END, KEY_LEFT}, "abc", 2},
      // Backspace steps back and deletes; at 0 it deletes the first character.
      {"abc", 5, {KEY_BACKSPACE}, "bc", 0},
      {"abc", 5, {KEY_END, KEY_BACKSPACE}, "ab", 2},
      {"abc", 5, {KEY_RIGHT, KEY_RIGHT, KEY_BACKSPACE}, "ac", 1},
      {"", 5, {KEY_BACKSPACE, KEY_DEL}, "", 0},
      {"abc", 5, {KEY_RIGHT, KEY_DEL}, "ac", 1},
      {"abc", 5, {KEY_END, KEY_DEL}, "abc", 3},
      {"abcde", 5, {KEY_END, KEY_DEL}, "abcd", 4},
      // F5 empties, F4 brings the initial text back; neither changes the mode.
      {"abc", 5, {KEY_F5, KEY_END}, "", 0},
      {"abc", 5, {'x', 'y', KEY_F4, KEY_END}, "abc", 3},
      {"abc", 5, {KEY_INS, KEY_F4, 'X'}, "Xbc", 1},
      {"abc", 5, {KEY_INS, KEY_F5, 'X', 'Y'}, "XY", 2},
      // Every code from 32 to 254 is typed as it comes, 127 and ñ included.
      {"", 5, {164, 127, ' ', 254}, N_TILDE + "\x7f \xfe", 4},
      // A starting text longer than the field is cut to the field.
      {"abcdefgh", 5, {KEY_END}, "abcde", 4},
      // No starting text is an empty one.
      {nullptr, 5, {'a', KEY_F4, 'b'}, "b", 1},
  };
  for (const auto& c : cases) {
    scripted_device_install();
    Session s{{{KEY_ENTER}}, {}, {}};
    SCOPED_TRACE(std::string(c.initial ? c.initial : "(null)") + " then key " +
                 std::to_string(c.keys[0]));
    run(s, c.initial, c.max_len, c.keys);
    ASSERT_TRUE(s.result);
    ASSERT_EQ(s.seen.size(), 1u);
    EXPECT_EQ(std::string(s.result.get()), c.text);
    EXPECT_EQ(field(s.seen[0], c.max_len), c.text);
    EXPECT_EQ(s.seen[0].cursor_row, ROW);
    EXPECT_EQ(s.seen[0].cursor_col - COLUMN, c.position);
    EXPECT_EQ(toolkit_state.last_key, KEY_ENTER);
  }
}

TEST_F(LineEditor, EscReturnsTheInitialTextAndEnterTheEditedOne) {
  const struct {
    int last;
    std::string result;
  } endings[] = {{KEY_ESC, "abc"}, {KEY_ENTER, "xbc"}};
  for (const auto& end : endings) {
    scripted_device_install();
    long allocations = mem_allocation_count();
    Session s;
    run(s, "abc", 6, {KEY_DEL, 'x', KEY_LEFT, end.last});
    ASSERT_TRUE(s.result);
    EXPECT_EQ(std::string(s.result.get()), end.result);
    EXPECT_EQ(toolkit_state.last_key, end.last);
    EXPECT_EQ(row_trimmed(ROW, COLUMN, 6), end.result);  // the field shows the returned text
    EXPECT_TRUE(is_blank_box(22, 0, 23, 79, 0));
    EXPECT_FALSE(cursor_is_hidden(screen_model()));
    EXPECT_EQ(mem_allocation_count() - allocations, 1);  // the result and nothing else
  }
}

TEST_F(LineEditor, RefusedKeysBeepWhenSoundIsOnAndChangeNothing) {
  const std::vector<int> refused = {KEY_UP, KEY_DOWN, KEY_PGUP, KEY_PGDN,      KEY_TAB,
                                    KEY_F1, 255,      1,        KEY_UNMAPPABLE};
  for (bool sound : {true, false}) {
    scripted_device_install();
    toolkit_state.sound_enabled = sound;
    Session s{{refused, {KEY_ENTER}}, {}, {}};
    run(s, "ab", 5, {KEY_RIGHT});
    ASSERT_EQ(s.seen.size(), 2u);
    EXPECT_TRUE(same_cells(s.seen[0], s.seen[1]));
    EXPECT_EQ(s.seen[1].cursor_col, COLUMN + 1);
    EXPECT_EQ(std::string(s.result.get()), "ab");
    EXPECT_EQ(scripted_tones().size(), sound ? refused.size() : 0u);
    EXPECT_EQ(refusals(), static_cast<int>(scripted_tones().size()));
  }
}

// A paste of refused keys costs about a second of tones, not one per key; the
// keys after it are typed in their order.
TEST_F(LineEditor, APastedBurstOfRefusedKeysHoldsItForASecondAtMost) {
  toolkit_state.sound_enabled = true;
  std::vector<int> keys = {'1'};
  keys.insert(keys.end(), 1000, KEY_UP);
  keys.insert(keys.end(), {'2', '3', KEY_ENTER});
  Session s;
  run(s, "", 7, keys);
  EXPECT_EQ(std::string(s.result.get()), "123");
  EXPECT_EQ(scripted_tones().size(), 10u);
  EXPECT_EQ(scripted_clock_ms(), 1000u);
}

TEST_F(LineEditor, ScreenWhileEditing) {
  set_cursor_visible(false);
  Session s{{{KEY_INS}, {KEY_ENTER}}, {}, {}};
  run(s, "12", 6, {'3'});
  ASSERT_EQ(s.seen.size(), 2u);
  screen_model() = s.seen[0];
  EXPECT_EQ(row_trimmed(22, 0, 70),
            "Escribe y edita el texto. Puedes usar CURSOR, RETROCESO, SUPRIMIR");
  EXPECT_EQ(row_trimmed(23, 0, 70), "ENTER: acepta. ESC: anula. F4: original. F5: borra");
  EXPECT_EQ(screen_char(22, 70), 0xB3);  // a single vertical line
  EXPECT_EQ(screen_char(23, 70), 0xB3);
  EXPECT_EQ(row_utf8(22, 71, 9), "Insertar ");
  EXPECT_EQ(row_utf8(23, 71, 9), "minúscula");
  for (int row : {22, 23}) {
    for (int col : {0, 70, 71, 79}) EXPECT_EQ(screen_attr(row, col), 0x20) << row << "," << col;
    EXPECT_EQ(bg_at(row, 69), 2) << row;
  }
  EXPECT_EQ(row_trimmed(ROW, COLUMN, 6), "312");
  for (int col = COLUMN; col < COLUMN + 6; ++col) EXPECT_EQ(screen_attr(ROW, col), 0x47) << col;
  EXPECT_EQ(screen_char(ROW, COLUMN + 6), ' ');
  EXPECT_EQ(screen_attr(ROW, COLUMN + 6), 0x07);  // nothing drawn past the field
  EXPECT_FALSE(cursor_is_hidden(s.seen[0]));

  screen_model() = s.seen[1];
  EXPECT_EQ(row_utf8(22, 71, 9), "Sustituir");
  EXPECT_EQ(screen_attr(22, 71), 0x20);
}

TEST_F(LineEditor, EveryCallStartsInInsertModeAtTheFirstCharacter) {
  script_keys({KEY_END, KEY_INS, KEY_ENTER});
  OwnedString first = edit_line("abc", 5, ROW, COLUMN, RED, LIGHT_GREY);
  Session s{{{KEY_ENTER}}, {}, {}};
  run(s, "abc", 5, {'X'});
  EXPECT_EQ(std::string(s.result.get()), "Xabc");
  screen_model() = s.seen.at(0);
  EXPECT_EQ(row_utf8(22, 71, 9), "Insertar ");
}

// The indicator shows the state at the start and follows a change of Caps
// Lock while the editor waits; typed letters are kept as they come.
TEST_F(LineEditor, CapsLockIndicatorFollowsTheKey) {
  enum Change { NONE, TURN_ON, TURN_OFF };
  const struct {
    bool caps_at_start;
    Change change;
    std::vector<int> keys;
    const char* shown;
    int background;
  } cases[] = {
      {false, NONE, {}, "minúscula", 2},       {true, NONE, {}, "MAYUSCULA", 4},
      {false, TURN_ON, {}, "MAYUSCULA", 4},    {true, TURN_OFF, {}, "minúscula", 2},
      {false, TURN_ON, {'a'}, "MAYUSCULA", 4},
  };
  for (const auto& c : cases) {
    scripted_device_install();
    script_caps_lock_change(c.caps_at_start);
    keyboard_key_waiting();  // the device takes the state before the editor starts
    if (c.change != NONE) script_caps_lock_change(c.change == TURN_ON);
    Session s{{{KEY_ENTER}}, {}, {}};
    run(s, "", 5, c.keys);
    screen_model() = s.seen.at(0);
    EXPECT_EQ(row_utf8(23, 71, 9), c.shown) << c.caps_at_start << c.change;
    for (int col : {71, 79}) {
      EXPECT_EQ(bg_at(23, col), c.background) << c.caps_at_start << c.change;
      EXPECT_EQ(fg_at(23, col), 0);
    }
    EXPECT_EQ(screen_char(23, 70), 0xB3);  // the rule is untouched
    EXPECT_EQ(std::string(s.result.get()), c.keys.empty() ? "" : "a");
  }
}

// Without a buffer nothing is drawn and no key is read: the message lines are
// left black, last_key keeps its value and the result is null. A field of no
// cells is treated the same.
TEST_F(LineEditor, NoBufferGivesNullAndDrawsNothing) {
  const struct {
    bool memory;
    uint8_t max_len;
  } cases[] = {{false, 5}, {true, 0}};
  for (const auto& c : cases) {
    scripted_device_install();
    for (int r = 0; r < SCREEN_ROWS; ++r)
      for (auto& cell : screen_model().cells[r]) cell = {'#', 0x1E};
    set_cursor_visible(false);
    toolkit_state.last_key = 'q';
    script_key('x');
    long live = mem_live_blocks();
    if (!c.memory) mem_fail_at(1);
    OwnedString text = edit_line("abc", c.max_len, ROW, COLUMN, RED, LIGHT_GREY);
    mem_fail_never();
    EXPECT_FALSE(text) << c.memory;
    EXPECT_EQ(mem_live_blocks(), live);
    EXPECT_EQ(toolkit_state.last_key, 'q');
    EXPECT_EQ(script_keys_left(), 1u);
    EXPECT_TRUE(is_blank_box(22, 0, 23, 79, 0));
    for (int r = 0; r < 22; ++r) EXPECT_EQ(screen_row_text(r), std::string(80, '#')) << r;
    EXPECT_EQ(screen_row_text(24), std::string(80, '#'));
    EXPECT_TRUE(cursor_is_hidden(screen_model()));
  }
}
