/*
 * These tests play scripted keys to choose_number and check the number it returns, the last key it
 * read, the tones it sounded and the screen it left. Keys queued before the call test plain
 * results. To look at the screen between keys, run installs a callback that the scripted device
 * calls whenever the chooser waits with an empty queue. The callback saves the screen and queues
 * the next round, and the test compares the saved screens once the choice has ended.
 */
#include "toolkit/chooser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/toolkit/toolkit_fixture.h"
#include "toolkit/keyboard.h"
#include "toolkit/memory.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit_state.h"

namespace {

constexpr int ROW = 10, COLUMN = 40, WIDTH = 3;

// Runs the chooser at ROW, COLUMN on grey over red; each time it waits for a
// key and none is left, the screen is kept and the next round of keys queued.
struct Session {
  // rounds[i] is queued just after seen[i] is saved, so seen[0] is the screen before any key and
  // seen[i] shows the effect of rounds[i - 1]. The last round has to end the choice with Enter or
  // Esc.
  std::vector<std::vector<int>> rounds;
  std::vector<ScreenModel> seen;
  int16_t result = 0;
};

// The callback keeps a reference to r, so r must outlive every wait that may call it. Returning
// false tells the device that no more keys will come.
void run(Session& r, int16_t initial, int16_t min, int16_t max) {
  scripted_on_starved([&r] {
    if (r.seen.size() >= r.rounds.size()) return false;
    r.seen.push_back(screen_model());
    for (int k : r.rounds[r.seen.size() - 1]) script_key(k);
    return true;
  });
  r.result = choose_number(initial, WIDTH, min, max, ROW, COLUMN, RED, LIGHT_GREY);
}

std::string field(const ScreenModel& m) {
  std::string s;
  for (int c = COLUMN; c < COLUMN + WIDTH; ++c) s += static_cast<char>(m.cells[ROW][c].ch);
  return s;
}

}  // namespace

class Chooser : public ToolkitTest {};

// All the keys of a case are queued at once. For example 5 in 1..30 goes to 15 with Right, 14 with
// Down and 4 with Left, and Enter returns 4. F4 goes back to the initial value but still within
// the bounds: 20 in 1..12 becomes 12, and one Down then gives 11.
TEST_F(Chooser, KeysMoveTheValueWithinTheBounds) {
  const struct {
    int16_t initial, min, max;
    std::vector<int> keys;
    int16_t result;
    KeyCode last;
  } cases[] = {
      {3, 1, 7, {KEY_UP, KEY_UP, KEY_ESC}, 3, KEY_ESC},
      {3, 1, 7, {KEY_UP, KEY_UP, KEY_ENTER}, 5, KEY_ENTER},
      {5, 1, 30, {KEY_RIGHT, KEY_DOWN, KEY_LEFT, KEY_ENTER}, 4, KEY_ENTER},
      {5, 1, 12, {KEY_LEFT, KEY_ENTER}, 1, KEY_ENTER},
      {5, 1, 12, {KEY_RIGHT, KEY_ENTER}, 12, KEY_ENTER},
      {1, 1, 12, {KEY_DOWN, KEY_ENTER}, 1, KEY_ENTER},
      {12, 1, 12, {KEY_UP, KEY_ENTER}, 12, KEY_ENTER},
      {5, 1, 12, {KEY_END, KEY_ENTER}, 12, KEY_ENTER},
      {5, 1, 12, {KEY_END, KEY_HOME, KEY_ENTER}, 1, KEY_ENTER},
      {5, 1, 12, {KEY_UP, KEY_UP, KEY_F4, KEY_UP, KEY_ENTER}, 6, KEY_ENTER},
      // Out of bounds at the start: any key brings it in, Enter and Esc too.
      {20, 1, 12, {KEY_ENTER}, 12, KEY_ENTER},
      {-5, 1, 12, {KEY_ESC}, 1, KEY_ESC},
      {20, 1, 12, {KEY_DOWN, KEY_DOWN, KEY_F4, KEY_DOWN, KEY_ENTER}, 11, KEY_ENTER},
      // With min above max every key leaves min.
      {5, 8, 3, {KEY_END, KEY_ENTER}, 8, KEY_ENTER},
      {5, 8, 3, {KEY_ESC}, 8, KEY_ESC},
      // Steps near the ends of the 16-bit range stop at the bound, not wrap round.
      {32760, 32700, 32767, {KEY_RIGHT, KEY_ENTER}, 32767, KEY_ENTER},
      {-32760, -32768, -32700, {KEY_LEFT, KEY_ENTER}, -32768, KEY_ENTER},
  };
  for (const auto& c : cases) {
    scripted_device_install();
    for (int k : c.keys) script_key(k);
    long allocations = mem_allocation_count();
    EXPECT_EQ(choose_number(c.initial, WIDTH, c.min, c.max, ROW, COLUMN, RED, LIGHT_GREY), c.result)
        << c.initial << " " << c.min << ".." << c.max << " key " << c.keys[0];
    // The result alone can't tell acceptance from cancelling: with 5 in 8..3 both Enter and Esc
    // return 8. The last key tells them apart.
    EXPECT_EQ(toolkit_state.last_key, c.last) << c.initial;
    EXPECT_EQ(script_keys_left(), 0u);
    EXPECT_EQ(mem_allocation_count(), allocations);
  }
}

TEST_F(Chooser, RefusedKeysBeepWhenSoundIsOnAndChangeNothing) {
  // Seven keys are fewer than the ten tones that a burst of refused keys may sound, so with the
  // sound on each one gets its tone.
  const std::vector<int> refused = {'5', KEY_PGUP, KEY_PGDN, KEY_TAB, KEY_F1, KEY_F5, KEY_INS};
  for (bool sound : {true, false}) {
    scripted_device_install();
    toolkit_state.sound_enabled = sound;
    Session r{{refused, {KEY_ENTER}}, {}};
    run(r, 4, 1, 12);
    EXPECT_EQ(r.result, 4);
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(std::memcmp(r.seen[0].cells, r.seen[1].cells, sizeof r.seen[0].cells), 0);
    EXPECT_EQ(field(r.seen[1]), "  4");
    EXPECT_EQ(scripted_tones().size(), sound ? refused.size() : 0u);
    EXPECT_EQ(refusals(), static_cast<int>(scripted_tones().size()));
  }
}

TEST_F(Chooser, FieldShowsEachValueRightAligned) {
  // The initial value is shown unchanged until the first key.
  Session r{{{KEY_HOME}, {KEY_DOWN}, {KEY_UP}, {KEY_END}, {KEY_F4}, {KEY_ENTER}}, {}};
  // The value goes from 150 to -10 with Home, stays there with Down, rises to -9 with Up and to
  // 120 with End. F4 would bring back 150, but the upper bound holds it at 120.
  run(r, 150, -10, 120);
  ASSERT_EQ(r.seen.size(), 6u);
  const char* shown[] = {"150", "-10", "-10", " -9", "120", "120"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(field(r.seen[i]), shown[i]) << i;
  EXPECT_EQ(r.result, 120);

  Session zero{{{KEY_DOWN}, {KEY_ENTER}}, {}};
  run(zero, 1, 0, 5);
  EXPECT_EQ(field(zero.seen[1]), "  0");
}

TEST_F(Chooser, ScreenWhileChoosingAndAfter) {
  set_cursor_visible(true);
  Session r{{{KEY_UP}, {KEY_ENTER}}, {}};
  run(r, 7, 1, 12);
  // The fixture's helpers read the current screen model, so the saved screen is copied into it
  // before they are used.
  screen_model() = r.seen[1];
  EXPECT_EQ(row_trimmed(22), "ARRIBA: +1. ABAJO: -1. DERECHA: +10. IZQUIERDA: -10. F4: original");
  EXPECT_EQ(row_trimmed(23), "ENTER: acepta. ESC: anula. INICIO: menor. FIN: mayor");
  for (int row : {22, 23}) {
    EXPECT_EQ(screen_attr(row, 0), 0x20) << row;  // black on green
    EXPECT_EQ(bg_at(row, 79), 2) << row;
  }
  for (int col = COLUMN; col < COLUMN + WIDTH; ++col) EXPECT_EQ(screen_attr(ROW, col), 0x47);
  EXPECT_TRUE(cursor_is_hidden(r.seen[1]));

  // Puts the message lines back on the screen, so that finding them blank after the next call
  // shows that the chooser clears them itself.
  screen_model() = r.seen[1];
  script_key(KEY_ENTER);
  scripted_on_starved(nullptr);
  EXPECT_EQ(choose_number(8, WIDTH, 1, 12, ROW, COLUMN, RED, LIGHT_GREY), 8);
  EXPECT_TRUE(is_blank_box(22, 0, 23, 79, 0));
  EXPECT_TRUE(cursor_is_hidden(screen_model()));
  EXPECT_EQ(row_trimmed(ROW, COLUMN, WIDTH), "  8");
  EXPECT_EQ(screen_attr(ROW, COLUMN + WIDTH - 1), 0x47);
}
