/*
 * Checks the prompts and notices that live on rows 22 and 23 of the scripted 80-column screen. A
 * prompt blocks until it gets a key, so several tests install a Rounds, which copies the screen
 * whenever the key queue runs dry and then queues the next keys. Prompts wipe their rows before
 * they return, so their text is judged from such a copy, put back into the screen model because
 * the row helpers read that model. What must hold after the prompt is therefore checked before the
 * copy goes back.
 */
#include "toolkit/message_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "support/common/contract.h"
#include "support/toolkit/toolkit_fixture.h"
#include "toolkit/keyboard.h"
#include "toolkit/memory.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"
#include "toolkit/toolkit_state.h"

namespace {

using Tones = std::vector<std::pair<unsigned, unsigned>>;

Tones tones() {
  Tones out;
  for (const ToneRecord& t : scripted_tones()) out.push_back({t.hertz, t.milliseconds});
  return out;
}

// Row r gets the letter 'a' + r, so row 21 reads as 'v' and row 24 as 'y'. A row that a call must
// leave alone can then be recognised by its letter.
void fill_screen() {
  for (int r = 0; r < SCREEN_ROWS; ++r)
    for (auto& cell : screen_model().cells[r]) cell = {static_cast<uint8_t>('a' + r), 0x1E};
}

bool same_cells(const ScreenModel& a, const ScreenModel& b) {
  return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0;
}

// Runs a prompt whose keys come in rounds: each time it needs a key and none is
// left, the screen is kept and the next round is queued.
struct Rounds {
  std::vector<std::vector<int>> keys;
  // Doubles as the round counter: its size is the index of the next round to queue.
  std::vector<ScreenModel> seen;
  // The hook keeps a pointer to this object, so a Rounds must stay in place until the prompt has
  // returned.
  void install() {
    scripted_on_starved([this] {
      if (seen.size() >= keys.size()) return false;
      // The copy is stored before the index is taken: on the first call the size becomes 1 and
      // round 0 is queued.
      seen.push_back(screen_model());
      for (int k : keys[seen.size() - 1]) script_key(k);
      return true;
    });
  }
};

// Two letters make a wrong cut visible: the first 80 characters are 50 'x' and 30 'y'.
const std::string HUNDRED = std::string(50, 'x') + std::string(50, 'y');

}  // namespace

class MessageLines : public ToolkitTest {};

TEST_F(MessageLines, ClearGivesTwoBlankLinesInTheBackground) {
  fill_screen();
  set_colours(0, 14);
  clear_message_lines(4);
  EXPECT_TRUE(is_blank_box(22, 0, 23, 79, 4));
  EXPECT_EQ(screen_row_text(21), std::string(80, 'v'));
  EXPECT_EQ(screen_row_text(24), std::string(80, 'y'));
  EXPECT_EQ(console_attribute(), 0x4E);  // the foreground stays
  EXPECT_EQ(screen_model().cursor_row, 23);
  EXPECT_EQ(screen_model().cursor_col, 0);
}

TEST_F(MessageLines, AskYesNoAnswersAndRefusesOtherKeys) {
  const struct {
    int key;
    bool yes;
  } answers[] = {{KEY_ENTER, true}, {'s', true},  {'S', true},
                 {KEY_ESC, false},  {'n', false}, {'N', false}};
  for (const auto& a : answers) {
    scripted_device_install();
    toolkit_state.sound_enabled = true;
    fill_screen();
    // 'y' is refused because the letters are the Spanish ones, 's' and 'n'. The first round holds
    // three keys to refuse; the second copy is taken after them and shows what they did to the
    // screen.
    Rounds rounds{{{'1', 'y', KEY_UP}, {a.key}}, {}};
    rounds.install();
    EXPECT_EQ(ask_yes_no("¿Quieres abandonar esta partida?"_cp437), a.yes) << a.key;
    EXPECT_EQ(toolkit_state.last_key, a.key);
    // One tone for each refused key; neither the question nor the accepted answer adds another.
    EXPECT_EQ(scripted_tones().size(), 3u) << a.key;
    EXPECT_EQ(refusals(), 3) << a.key;
    ASSERT_EQ(rounds.seen.size(), 2u);
    EXPECT_TRUE(same_cells(rounds.seen[0], rounds.seen[1])) << "refused keys changed the screen";
    EXPECT_TRUE(is_blank_box(22, 0, 23, 79, 0)) << a.key;
    EXPECT_EQ(screen_row_text(21), std::string(80, 'v'));
    EXPECT_FALSE(cursor_is_hidden(screen_model()));
  }
}

TEST_F(MessageLines, AskYesNoShowsTheQuestionAndTheKeys) {
  // Hidden beforehand, so that a visible cursor in the copy must come from the prompt.
  set_cursor_visible(false);
  Rounds rounds{{{'n'}}, {}};
  rounds.install();
  EXPECT_FALSE(ask_yes_no("¿Salir del programa?"_cp437));  // 20 characters
  EXPECT_TRUE(scripted_tones().empty());
  const ScreenModel& shown = rounds.seen.at(0);
  screen_model() = shown;
  EXPECT_EQ(row_utf8(22), "¿Salir del programa?" + std::string(60, ' '));
  EXPECT_EQ(row_utf8(23), "ENTER, s: Sí.  ESC, n: No" + std::string(55, ' '));
  EXPECT_EQ(screen_attr(22, 0), 0x07);
  EXPECT_EQ(screen_attr(22, 60), 0x07);
  EXPECT_EQ(screen_attr(23, 0), 0x02);
  EXPECT_EQ(bg_at(23, 79), 0);
  EXPECT_EQ(shown.cursor_row, 22);
  // The question fills columns 0 to 19 and one blank follows, so the answer is awaited at 21.
  EXPECT_EQ(shown.cursor_col, 21);
  EXPECT_FALSE(cursor_is_hidden(shown));
}

TEST_F(MessageLines, RefusedKeysAreSilentWithSoundOff) {
  script_keys({'x', KEY_ENTER});
  EXPECT_TRUE(ask_yes_no("¿Seguro?"_cp437));
  script_keys({KEY_ENTER, KEY_ESC, KEY_SPACE});
  show_notice_space("Aviso");
  EXPECT_TRUE(scripted_tones().empty());
  EXPECT_EQ(scripted_clock_ms(), 0u);
}

TEST_F(MessageLines, ShowWaitLeavesItsNoticeStanding) {
  show_wait("Leyendo configuración"_cp437);
  // 21 characters of text plus "... " make 25, which is also the column where the cursor is left.
  EXPECT_EQ(row_utf8(22), "Leyendo configuración... " + std::string(55, ' '));
  EXPECT_EQ(row_utf8(23), "Espera un momento, por favor." + std::string(51, ' '));
  EXPECT_EQ(screen_attr(22, 0), 0x07);
  EXPECT_EQ(screen_attr(23, 0), 0x02);
  EXPECT_TRUE(is_blank_box(22, 25, 22, 79, 0));
  EXPECT_TRUE(is_blank_box(23, 29, 23, 79, 0));
  EXPECT_EQ(screen_model().cursor_row, 22);
  EXPECT_EQ(screen_model().cursor_col, 25);
  EXPECT_FALSE(cursor_is_hidden(screen_model()));
  EXPECT_EQ(toolkit_state.last_key, 0);  // returned at once, no key read
}

TEST_F(MessageLines, ShowWaitWithoutMemoryLeavesTheFirstLineBlank) {
  long live = mem_live_blocks();
  fill_screen();
  set_cursor_visible(false);
  // Makes the next allocation fail. The wait text is lost with it, but the fixed second row still
  // appears and no block is left behind.
  mem_fail_at(1);
  show_wait("Leyendo configuración"_cp437);
  EXPECT_TRUE(is_blank_box(22, 0, 22, 79, 0));
  EXPECT_EQ(row_trimmed(23), "Espera un momento, por favor.");
  EXPECT_FALSE(cursor_is_hidden(screen_model()));
  EXPECT_EQ(mem_live_blocks(), live);
}

TEST_F(MessageLines, NoticeSpaceIsRedBeepsAndWaitsForSpace) {
  toolkit_state.sound_enabled = true;
  fill_screen();
  // ENTER, ESC and 's' would all answer a question, yet here only the space bar ends the notice.
  Rounds rounds{{{KEY_ENTER, KEY_ESC, 's'}, {KEY_SPACE}}, {}};
  rounds.install();
  show_notice_space("Falta memoria");
  EXPECT_EQ(toolkit_state.last_key, KEY_SPACE);
  constexpr contract::Tone NOTICE = contract::NOTICE_TONE;
  ASSERT_EQ(scripted_tones().size(), 4u);
  EXPECT_EQ(tones()[0], (std::pair{NOTICE.hertz, NOTICE.milliseconds}));
  EXPECT_EQ(refusals(), 3);
  // The long tone sounds once the notice is drawn, before any key is read.
  EXPECT_EQ(scripted_tones()[0].started_at_ms, 0u);
  const ScreenModel& shown = rounds.seen.at(0);
  EXPECT_TRUE(same_cells(shown, rounds.seen.at(1)));
  screen_model() = shown;
  EXPECT_EQ(row_trimmed(22), "Falta memoria");
  EXPECT_EQ(row_trimmed(23), "Pulsa ESPACIO para continuar:");
  // The red must run the full width, so the columns cover text, the blank after it, the cursor's
  // place and the right edge. The prompt is 29 characters long and ends at column 28.
  for (int col : {0, 29, 30, 79}) {
    EXPECT_EQ(screen_attr(22, col), 0x47) << col;
    EXPECT_EQ(screen_attr(23, col), 0x47) << col;
  }
  EXPECT_EQ(shown.cursor_row, 23);
  EXPECT_EQ(shown.cursor_col, 30);
  EXPECT_FALSE(cursor_is_hidden(shown));
}

TEST_F(MessageLines, NoticeSpaceWithNullTextLeavesTheFirstLineBlank) {
  Rounds rounds{{{KEY_SPACE}}, {}};
  rounds.install();
  show_notice_space(nullptr);  // a text that could not be composed
  // Judged on the live screen, before the copy taken during the prompt replaces it.
  EXPECT_TRUE(is_blank_box(22, 0, 23, 79, 0));
  screen_model() = rounds.seen.at(0);
  EXPECT_TRUE(is_blank_box(22, 0, 22, 79, 4));
  EXPECT_EQ(row_trimmed(23), "Pulsa ESPACIO para continuar:");
}

TEST_F(MessageLines, NoticesCutTheirTextAt80) {
  for (bool space : {true, false}) {
    scripted_device_install();
    Rounds rounds{{{KEY_SPACE}}, {}};
    rounds.install();
    if (space)
      show_notice_space(HUNDRED.c_str());
    else
      show_notice_any_key(HUNDRED.c_str());
    screen_model() = rounds.seen.at(0);
    EXPECT_EQ(screen_row_text(22), HUNDRED.substr(0, 80)) << space;
    EXPECT_EQ(screen_text(23, 0, 6), "Pulsa ") << space;
  }
}

TEST_F(MessageLines, NoticeAnyKeyEndsOnTheFirstKeyWithoutABeep) {
  // The int{} wrappers give the braced list a single element type, without which the range loop
  // could not deduce it.
  for (int key : {int{'x'}, int{KEY_F4}, int{KEY_ESC}}) {
    scripted_device_install();
    toolkit_state.sound_enabled = true;
    Rounds rounds{{{key}}, {}};
    rounds.install();
    show_notice_any_key("");
    EXPECT_EQ(toolkit_state.last_key, key);
    EXPECT_TRUE(scripted_tones().empty());
    EXPECT_TRUE(is_blank_box(22, 0, 23, 79, 0));
    const ScreenModel& shown = rounds.seen.at(0);
    screen_model() = shown;
    EXPECT_TRUE(is_blank_box(22, 0, 22, 79, 0));
    EXPECT_EQ(screen_row_text(23), "Pulsa una tecla para continuar: " + std::string(48, ' '));
    EXPECT_EQ(screen_attr(23, 0), 0x02);
    EXPECT_EQ(shown.cursor_row, 23);
    EXPECT_EQ(shown.cursor_col, 32);
    EXPECT_FALSE(cursor_is_hidden(shown));
  }
}

TEST_F(MessageLines, NoticeAnyKeyShowsItsTextInLightGrey) {
  Rounds rounds{{{'x'}}, {}};
  rounds.install();
  show_notice_any_key("Fin de la partida");
  screen_model() = rounds.seen.at(0);
  EXPECT_EQ(row_trimmed(22), "Fin de la partida");
  EXPECT_EQ(screen_attr(22, 0), 0x07);
}

TEST_F(MessageLines, KeyHelpIsBlackOnGreenAndKeepsTheCursorAsItWas) {
  set_cursor_visible(false);
  show_key_help("", "");
  EXPECT_TRUE(is_blank_box(22, 0, 23, 79, 2));
  EXPECT_TRUE(cursor_is_hidden(screen_model()));
  show_key_help("Flechas: cambiar", "ENTER: aceptar");
  EXPECT_EQ(row_trimmed(22), "Flechas: cambiar");
  EXPECT_EQ(row_trimmed(23), "ENTER: aceptar");
  EXPECT_EQ(screen_attr(22, 0), 0x20);
  EXPECT_EQ(screen_attr(23, 79), 0x20);
  EXPECT_TRUE(cursor_is_hidden(screen_model()));
  EXPECT_EQ(console_attribute(), 0x20);
}

TEST_F(MessageLines, EditorIndicatorsFillTheirNineColumns) {
  // Full rows of 'h' and 'k' show exactly which columns the indicators overwrite: 71 to 79, with
  // column 70 left alone.
  show_key_help(std::string(80, 'h').c_str(), std::string(80, 'k').c_str());
  show_insert_mode(true);
  show_caps_state(true);
  // "Insertar" has eight letters and is padded to nine, so that no letter of the longer
  // "Sustituir" can remain.
  EXPECT_EQ(screen_text(22, 70, 10), "hInsertar ");
  EXPECT_EQ(screen_text(23, 70, 10), "kMAYUSCULA");
  EXPECT_EQ(screen_attr(22, 79), 0x20);
  EXPECT_EQ(screen_attr(23, 71), 0x40);
  show_insert_mode(false);
  show_caps_state(false);
  EXPECT_EQ(row_utf8(22, 70, 10), "hSustituir");
  EXPECT_EQ(row_utf8(23, 70, 10), "kminúscula");
  // Turning capitals off must bring back green in all nine columns, not only change the word.
  for (int col = 71; col < 80; ++col) {
    EXPECT_EQ(screen_attr(22, col), 0x20) << col;
    EXPECT_EQ(screen_attr(23, col), 0x20) << col;
  }
  EXPECT_EQ(screen_text(22, 0, 70), std::string(70, 'h'));
}
