// The keys the program tells the device its waiting prompt takes, screen by
// screen through a whole session: what an on-screen bar of keys would offer.
#include "platform/prompt_keys.h"

#include <string>
#include <vector>

#include "app/options.h"
#include "app/screen_layout.h"
#include "support/app/app_fixture.h"
#include "support/app/session.h"
#include "support/common/temp_folder.h"
#include "toolkit/memory.h"

namespace {

using Keys = std::vector<KeyCode>;

// The set is a list of codes closed by a 0, which is not copied; a set that starts with 0 gives an
// empty vector. The order is kept, so the comparisons below hold only if the device is told the
// keys in the order written here.
Keys keys_of(const KeyCode* set) {
  Keys out;
  for (; *set; ++set) out.push_back(*set);
  return out;
}

const Keys BAR = {KEY_ENTER, KEY_ESC, KEY_LEFT, KEY_RIGHT};
const Keys LIST = {KEY_ENTER, KEY_ESC, KEY_UP, KEY_DOWN};
const Keys CHOOSER = {KEY_ENTER, KEY_ESC,  KEY_LEFT, KEY_RIGHT, KEY_UP,
                      KEY_DOWN,  KEY_HOME, KEY_END,  KEY_F4};
const Keys ANSWER = {KEY_ENTER, KEY_ESC,       KEY_LEFT, KEY_RIGHT, KEY_HOME, KEY_END,
                     KEY_INS,   KEY_BACKSPACE, KEY_DEL,  KEY_F4,    KEY_F5};
const Keys YES_NO = {'s', 'S', KEY_ENTER, 'n', 'N', KEY_ESC};
// Case counts in the comparison, though a step may press the other case: the session below presses
// 'o' where 'O' is told.
const Keys MAIN_LETTERS = {'S', 'x', 'J', 'O'};
const Keys TOPIC_LETTERS = {'O', 'M', 'C', 'T'};

// A screen the program waits on: told by a text on one of its rows, the key
// pressed there, and what the device is told it takes.
struct Step {
  const char* screen;
  int row;
  const char* text;  // UTF-8
  int key;
  Keys keys;
  Keys hotkeys;
  uint8_t takes;
};

// The key 0 only fills the field: each use goes through pressing(), which puts in the key for that
// visit.
const Step MAIN_BAR = {"main bar", 23, "IZQUIERDA, DERECHA", 0, BAR, MAIN_LETTERS, 0};
const Step ANSWER_FIELD = {"answer field",
                           22,
                           "Escribe y edita el texto",
                           KEY_ENTER,
                           ANSWER,
                           {},
                           PROMPT_TAKES_TEXT | PROMPT_ASKS_NUMBER};
const Step EXIT_QUESTION = {
    "exit question", 22, "¿Quieres terminar el programa?", 's', YES_NO, {}, 0};

// The step comes in by value, so the shared constant keeps its own key.
Step pressing(Step step, int key) {
  step.key = key;
  return step;
}

// What was found at the moment of the wait. It has to be noted then, since the checks run after
// the program has ended and the screen has moved on.
struct Seen {
  bool on_screen;
  PromptKeys told;
};

class PromptKeysOfScreens : public AppTest {
 protected:
  // One entry for each delay during which a number was on the screen, added by the hook that
  // play() installs.
  std::vector<PromptKeys> while_number_shows;

  // Plays the steps in order; any other wait for a key fails the test.
  void play(const std::vector<std::string>& args, const std::vector<Step>& steps) {
    std::vector<Seen> seen;
    scripted_on_delay([this](unsigned ms) {
      if (!number_on_show(ms).empty()) while_number_shows.push_back(prompt_keys());
    });
    watch_session_keys(nullptr);  // the answer field asks at once, without idling
    SessionResult run = run_whole_program(args, 0, [&] {
      // The size of seen is also the index of the next step. One wait too many stops here, before
      // steps is read past its end, and no key is given.
      if (seen.size() == steps.size()) return false;
      const Step& step = steps[seen.size()];
      // Both facts are taken before the key is scripted, while the prompt still waits. The text is
      // turned into the screen's code page first, and may stand anywhere in the row.
      seen.push_back(
          {row_trimmed(step.row).find(cp437(step.text)) != std::string::npos, prompt_keys()});
      script_key(step.key);
      return true;
    });
    // The hook holds this fixture's pointer, so it is taken off before the test ends.
    scripted_on_delay(nullptr);
    EXPECT_TRUE(run.ended) << run.error;
    // Fewer entries than steps means the program ended early; stopping here keeps the loop from
    // reading past the end of seen.
    ASSERT_EQ(seen.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Step& step = steps[i];
      SCOPED_TRACE(std::to_string(i + 1) + ": " + step.screen);
      EXPECT_TRUE(seen[i].on_screen) << "row " << step.row << ": " << row_trimmed(step.row);
      EXPECT_EQ(keys_of(seen[i].told.keys), step.keys);
      EXPECT_EQ(keys_of(seen[i].told.hotkeys), step.hotkeys);
      EXPECT_EQ(seen[i].told.takes, step.takes);
    }
    // With the program over, no prompt waits and the set told is empty.
    EXPECT_EQ(prompt_keys().keys[0], 0);
  }
};

TEST_F(PromptKeysOfScreens, EveryScreenOfASessionTellsItsOwnKeys) {
  std::vector<Step> steps = {
      pressing(MAIN_BAR, 'x'),
      {"help topics", 11, "Objetivo del juego", KEY_ENTER, LIST, TOPIC_LETTERS, 0},
      {"help page",
       23,
       "Pulsa una tecla para continuar",
       KEY_SPACE,
       {KEY_ENTER, KEY_ESC},
       {},
       PROMPT_TAKES_ANY_KEY},
      {"help topics again", 12, "Manejo de las opciones", KEY_ESC, LIST, TOPIC_LETTERS, 0},
      pressing(MAIN_BAR, 'o'),
      {"options", 5, "Sonido", 'd', LIST, {'S', 'D'}, 0},
      {"difficulty", 12, "Elige la dificultad:", KEY_ESC, LIST, {'B', 'M', 'A'}, 0},
      {"options again", 6, "Dificultad", KEY_ESC, LIST, {'S', 'D'}, 0},
      pressing(MAIN_BAR, 'j'),
      {"chooser", 22, "ARRIBA: +1", KEY_ENTER, CHOOSER, {}, PROMPT_ASKS_NUMBER},
      pressing(ANSWER_FIELD, KEY_ESC),
      {"abandon question", 22, "¿Quieres abandonar esta partida?", 'n', YES_NO, {}, 0},
  };
  // The 'n' above returns to the answer field of the first play, whose number was already shown.
  // So the field comes up eight times, once for Esc and seven times for Enter, but only seven
  // numbers are counted below.
  for (int play = 1; play <= 7; ++play) steps.push_back(ANSWER_FIELD);  // Baja's plays, all wrong
  steps.push_back({"another game", 22, "¿Quieres jugar otra partida?", 'n', YES_NO, {}, 0});
  steps.push_back(pressing(MAIN_BAR, KEY_ESC));
  steps.push_back(EXIT_QUESTION);
  play({"memorilux"}, steps);

  ASSERT_EQ(while_number_shows.size(), 7u);
  for (const PromptKeys& told : while_number_shows) {
    EXPECT_EQ(told.keys[0], 0);  // nothing waits for a key while the number shows
    EXPECT_EQ(told.hotkeys[0], 0);
    EXPECT_EQ(told.takes, 0);
  }
}

TEST_F(PromptKeysOfScreens, TheConfigurationFilesNoticeTakesSpaceAndEsc) {
  TempFolder folder;
  write_file("Memori.cnf", "Colores rojo\n");
  // Esc here only dismisses the notice: the main bar still follows, and leaving takes its own Esc
  // and 's'.
  play({"memorilux"}, {
                          {"line not understood",
                           22,
                           "Opción no reconocida en la línea 1",
                           KEY_ESC,
                           {KEY_SPACE, KEY_ESC},
                           {},
                           0},
                          pressing(MAIN_BAR, KEY_ESC),
                          EXIT_QUESTION,
                      });
}

TEST_F(PromptKeysOfScreens, TheNoticeOfNoMemoryTakesSpace) {
  // Starts zeroed, so if no key is ever asked for, the set reads as empty and the comparison with
  // Space fails.
  PromptKeys told{};
  std::string line;
  // run_options() is called directly, without a session, so this callback does the work of play():
  // it copies the keys told and the notice's row during the wait, then gives the Space that ends
  // it.
  scripted_on_starved([&] {
    told = prompt_keys();
    line = row_trimmed(22);
    script_key(KEY_SPACE);
    return true;
  });
  mem_fail_at(1);  // the options' window
  run_options();
  mem_fail_never();
  // The callback refers to told and line, which are locals, so it must not outlast this test.
  scripted_on_starved(nullptr);
  EXPECT_EQ(line, NO_MEMORY_NOTICE);
  EXPECT_EQ(keys_of(told.keys), Keys{KEY_SPACE});
  EXPECT_EQ(told.takes, 0);
}

}  // namespace
