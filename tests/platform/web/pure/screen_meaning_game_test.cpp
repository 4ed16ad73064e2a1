// The screen's meaning on the game's own screens: the whole program played
// on the scripted device through every screen, each screen read as the page
// reads it (with the menu that waits as the toolkit tells it) and by its look
// alone, against what it should mean and say, written here.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/screen_model.h"
#include "platform/scripted/scripted_device.h"
#include "platform/web/pure/screen_meaning.h"
#include "platform/web/pure/screen_readout.h"
#include "support/app/app_fixture.h"
#include "support/app/session.h"
#include "support/common/temp_folder.h"
#include "toolkit/keyboard.h"

namespace {

// Steps of a session besides keys: the number shown last typed whole and
// Enter, or its next digit alone.
constexpr int TYPE_NUMBER = -1;
constexpr int TYPE_DIGIT = -2;

// One screen of the session together with what is needed to judge it. The screen, the number and
// the menu are kept at the same moment, since the program goes on to change them before the checks
// run.
struct Shot {
  ScreenModel screen;
  // Empty until the session shows its first number, then kept through the answer screens that
  // follow it.
  std::string number;  // the number shown last when the shot was taken
  PromptList waiting;  // the menu that waited then, as the toolkit told it
};

// Runs the program with the steps handed over one at a time, keeping the
// screen each time the program asked for a key, and each number while it
// is shown.
std::vector<Shot> play(const std::vector<int>& steps,
                       const std::vector<std::string>& args = {"memorilux"}) {
  // The hooks below fill this while run_program runs. A shot is added for each request for a key
  // and for each number shown, so with no numbers shot i is the screen after i steps, and each
  // number shifts the later ones by one.
  std::vector<Shot> shots;
  std::string number;
  // typed counts the digits of the current number handed over by TYPE_DIGIT; next is the index of
  // the coming step.
  std::size_t typed = 0, next = 0;
  // A number is on the screen during a delay and no key is asked for then, so the starved hook
  // would miss it. Delays that show no number give an empty string and are passed over.
  scripted_on_delay([&](unsigned ms) {
    std::string shown = number_on_show(ms);
    if (shown.empty()) return;
    number = shown;
    // A new number starts again from its first digit.
    typed = 0;
    shots.push_back({screen_model(), number, prompt_keys().list});
  });
  // Runs when the program wants a key and the script has none left. The screen is kept before the
  // next step is scripted, so each shot shows the result of the step before. Once the steps run
  // out it scripts nothing and returns false.
  scripted_on_starved([&] {
    shots.push_back({screen_model(), number, prompt_keys().list});
    if (next == steps.size()) return false;
    int step = steps[next++];
    // The digits and Enter go in as one step, so the script does not run dry between them and no
    // half-typed answer becomes a shot.
    if (step == TYPE_NUMBER) {
      script_text(number.c_str());
      script_key(KEY_ENTER);
    } else if (step == TYPE_DIGIT) {
      // Needs a number already shown and no more TYPE_DIGIT steps than it has digits, as the index
      // is not checked.
      script_key(number[typed++]);
    } else {
      script_key(step);
    }
    return true;
  });
  // The pointers refer to the strings in args, which outlive the run. The closing null follows the
  // convention for main's argv and is left out of the count passed on.
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  run_program(static_cast<int>(args.size()), argv.data());
  // Both hooks hold references to this function's locals, so they must be taken off before it
  // returns, or a later delay or key request would reach variables that are gone.
  scripted_on_starved(nullptr);
  scripted_on_delay(nullptr);
  return shots;
}

// "{n}" in an expected text is the number shown last, "{n1}" and "{n2}" its
// first digit or two.
std::string with_number(std::string text, const std::string& number) {
  // With the number 482, {n} becomes 482, {n1} becomes 4 and {n2} becomes 48. The closing brace
  // keeps {n} from matching inside {n1}, so the order of the marks does not matter.
  const std::pair<const char*, std::string> marks[] = {
      {"{n}", number}, {"{n1}", number.substr(0, 1)}, {"{n2}", number.substr(0, 2)}};
  // Each mark is replaced until none is left; this ends because the digits put in contain no mark.
  for (const auto& [mark, digits] : marks)
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
      text.replace(at, std::string(mark).size(), digits);
  return text;
}

const char* const MAIN_MENU = "Memorilux — Menú principal";
const char* const OPTIONS = "Memorilux — Opciones";
const char* const HELP = "Memorilux — Explica";
const char* const GAME = "Memorilux — Juego";
const char* const RESULTS = "Memorilux — Resultados";

// Macros rather than constants, so that the compiler can join them with the neighbouring literals
// in the table of expected screens.
#define HELP_INTRO                                                                  \
  "Puedes pedir explicación sobre diferentes aspectos de este programa. Elige el " \
  "que desees y pulsa ESC cuando hayas terminado."
#define HELP_PAGE_2                                                                              \
  "La opcion Salida sirve para acabar el programa. La opción Explica es la que estás viendo. " \
  "La opción Juego permite jugar cuantas partidas quieras, con una misma dificultad. Se "       \
  "puede elegir la longitud del primer número, y al final de la partida aparece un resumen "    \
  "completo. En Opciones se pueden definir dos cosas: si el sonido está encendido o apagado, "  \
  "y el grado de dificultad del juego."
#define GAME_INTRO                                                                                \
  "Vas a jugar una partida de Memorilux. Aparecerán distintos números durante un segundo, "     \
  "que deberás recordar a continuación. Si aciertas, el siguiente número será más largo, y " \
  "si fallas, más corto. Mantén la concentración hasta el final de la partida. Debes elegir "  \
  "la longitud del primer número:"
#define YES_NO "ENTER, s: Sí. ESC, n: No"

// A session through every screen: the bar, the options and the difficulty,
// the help, the chooser, a game of seven plays with an answer edited, the
// abandon question declined, answers right and wrong, the results, and the
// question to leave. Plays: right, wrong, right, right, wrong, right, right.
const std::vector<int> WHOLE_SESSION = {
    KEY_LEFT,      KEY_LEFT,    KEY_LEFT,
    KEY_ENTER,  // the bar round to Opciones
    KEY_ENTER,     KEY_DOWN,    KEY_ENTER,
    KEY_DOWN,      KEY_UP,   // sound on, the difficulty list
    KEY_ESC,       KEY_ESC,  // back to the bar
    'x',           KEY_DOWN,    KEY_ENTER,
    KEY_SPACE,     KEY_ESC,  // the help's second page
    'j',           KEY_UP,      KEY_DOWN,
    KEY_ENTER,  // the chooser, moved and back
    TYPE_DIGIT,    TYPE_DIGIT,  KEY_LEFT,
    KEY_RIGHT,  // typing, the cursor moved
    KEY_INS,       KEY_INS,     KEY_BACKSPACE,
    KEY_BACKSPACE,                            // the mode, the text rubbed out
    KEY_ESC,       'n',         TYPE_NUMBER,  // play 1, right after a no
    KEY_ENTER,     TYPE_NUMBER, TYPE_NUMBER,
    KEY_ENTER,                         // plays 2 to 5
    TYPE_NUMBER,   TYPE_NUMBER,        // plays 6 and 7
    'n',           KEY_ESC,     's'};  // no more games; leave

// What one shot should mean. The announcement may hold the marks that with_number fills in, and an
// empty one means the step gave nothing to say.
struct Expected {
  ScreenKind kind;
  const char* title;
  const char* announcement;  // after the screen before
};

// One row for each shot, in order: 40 steps and 7 numbers shown make 47. A step added to
// WHOLE_SESSION needs its row here, and a play needs a further one for its number.
const Expected WHOLE_SESSION_SCREENS[] = {
    {ScreenKind::menu_bar, MAIN_MENU, "Elige una de las opciones. Juego, 3 de 4"},
    {ScreenKind::menu_bar, MAIN_MENU, "Explica, 2 de 4"},
    {ScreenKind::menu_bar, MAIN_MENU, "Salida, 1 de 4"},
    {ScreenKind::menu_bar, MAIN_MENU, "Opciones, 4 de 4"},
    {ScreenKind::list, OPTIONS, "Elige una de las opciones. Sonido, Apagado, 1 de 2"},
    {ScreenKind::list, OPTIONS, "Sonido, Encendido, 1 de 2"},
    {ScreenKind::list, OPTIONS, "Dificultad, Baja, 2 de 2"},
    {ScreenKind::list, OPTIONS, "Elige la dificultad: Baja, 7 jugadas, Longitud máxima 7, 1 de 3"},
    {ScreenKind::list, OPTIONS, "Media, 10 jugadas, Longitud máxima 10, 2 de 3"},
    {ScreenKind::list, OPTIONS, "Baja, 7 jugadas, Longitud máxima 7, 1 de 3"},
    {ScreenKind::list, OPTIONS, "Dificultad, Baja, 2 de 2"},
    {ScreenKind::menu_bar, MAIN_MENU, "Elige una de las opciones. Opciones, 4 de 4"},
    {ScreenKind::list, HELP, HELP_INTRO " Elige una de las opciones. Objetivo del juego, 1 de 4"},
    {ScreenKind::list, HELP, "Manejo de las opciones, 2 de 4"},
    {ScreenKind::help_page, HELP, HELP_PAGE_2 " Pulsa una tecla para continuar:"},
    {ScreenKind::list, HELP,
     HELP_INTRO " Elige una de las opciones. Contactar con el autor, 3 de 4"},
    {ScreenKind::menu_bar, MAIN_MENU, "Elige una de las opciones. Explica, 2 de 4"},
    {ScreenKind::chooser, GAME, GAME_INTRO " 3"},
    {ScreenKind::chooser, GAME, "4"},
    {ScreenKind::chooser, GAME, "3"},
    {ScreenKind::number_shown, GAME, "{n}"},
    {ScreenKind::answer, GAME, "Escribe el número"},
    {ScreenKind::answer, GAME, "{n1}"},
    {ScreenKind::answer, GAME, "{n2}"},
    {ScreenKind::answer, GAME, ""},  // the cursor moved, nothing else
    {ScreenKind::answer, GAME, ""},
    {ScreenKind::answer, GAME, "Sustituir"},
    {ScreenKind::answer, GAME, "Insertar"},
    {ScreenKind::answer, GAME, "{n1}"},
    {ScreenKind::answer, GAME, "vacío"},
    {ScreenKind::question, GAME, "¿Quieres abandonar esta partida? " YES_NO},
    {ScreenKind::answer, GAME, "Escribe el número"},
    {ScreenKind::number_shown, GAME, "{n}"},  // play 2
    {ScreenKind::answer, GAME, "Escribe el número"},
    {ScreenKind::number_shown, GAME, "{n}"},
    {ScreenKind::answer, GAME, "Escribe el número"},
    {ScreenKind::number_shown, GAME, "{n}"},
    {ScreenKind::answer, GAME, "Escribe el número"},
    {ScreenKind::number_shown, GAME, "{n}"},  // play 5
    {ScreenKind::answer, GAME, "Escribe el número"},
    {ScreenKind::number_shown, GAME, "{n}"},
    {ScreenKind::answer, GAME, "Escribe el número"},
    {ScreenKind::number_shown, GAME, "{n}"},  // play 7
    {ScreenKind::answer, GAME, "Escribe el número"},
    {ScreenKind::results, RESULTS,
     "Resultado de la partida. Puntos obtenidos: 10. ¿Quieres jugar otra partida? " YES_NO},
    {ScreenKind::menu_bar, MAIN_MENU, "Elige una de las opciones. Juego, 3 de 4"},
    {ScreenKind::question, MAIN_MENU, "¿Quieres terminar el programa? " YES_NO},
};

class ScreenMeaningGame : public AppTest {};

TEST_F(ScreenMeaningGame, EveryScreenSaysWhatItShowsAndAMoveOnlyWhatChanged) {
  std::vector<Shot> shots = play(WHOLE_SESSION);
  // Fatal on a mismatch, because the loop below indexes the table by shot and would run past its
  // end or compare the wrong rows.
  ASSERT_EQ(shots.size(), std::size(WHOLE_SESSION_SCREENS));
  // Two passes over the same shots, first with the menu the toolkit told and then with an empty
  // list, so the meaning must be found from the look alone. Both must give the same results.
  for (bool told : {true, false}) {
    const ScreenMeaning* before = nullptr;
    std::vector<ScreenMeaning> meanings;
    // before points into this vector. Without the reserve, a push_back could move the elements and
    // leave it dangling.
    meanings.reserve(shots.size());
    for (std::size_t i = 0; i < shots.size(); ++i) {
      meanings.push_back(screen_meaning(shots[i].screen, told ? shots[i].waiting : PromptList{}));
      const ScreenMeaning& now = meanings.back();
      const Expected& e = WHOLE_SESSION_SCREENS[i];
      EXPECT_EQ(now.kind, e.kind) << "screen " << i << (told ? ", menu told" : ", by look");
      EXPECT_EQ(now.title, e.title) << "screen " << i << (told ? ", menu told" : ", by look");
      // The first screen has nothing before it, so a null pointer goes in and the whole screen is
      // announced. After that the pair decides: moving the bar from Juego gives just "Explica, 2
      // de 4".
      EXPECT_EQ(screen_meaning_announcement(before, now),
                with_number(e.announcement, shots[i].number))
          << "screen " << i << (told ? ", menu told" : ", by look");
      before = &now;
    }
  }
}

// Compares each screen with itself twice: read directly, and after a round trip through the
// readout's bytes with the cursor lit and then dark. A difference in the blink alone must not make
// the page speak.
TEST_F(ScreenMeaningGame, TheSameScreenTwiceOrItsCursorBlinkingSaysNothing) {
  std::vector<Shot> shots = play(WHOLE_SESSION);
  // With no shots the loop would check nothing and the test would pass.
  ASSERT_FALSE(shots.empty());
  for (std::size_t i = 0; i < shots.size(); ++i) {
    ScreenMeaning m = screen_meaning(shots[i].screen);
    EXPECT_EQ(screen_meaning_announcement(&m, screen_meaning(shots[i].screen)), "")
        << "screen " << i;
    // The page's picture of the screen, with the cursor's blink on and off.
    uint8_t on[SCREEN_READOUT_BYTES], off[SCREEN_READOUT_BYTES];
    // The same screen is packed twice, and the cursor flag is the one input that differs.
    screen_readout_cells(shots[i].screen, true, on);
    screen_readout_cells(shots[i].screen, false, off);
    ScreenModel lit, dark;
    // Filled by both calls below but not checked; the comparison concerns the meaning of the two
    // models.
    bool phase = false;
    screen_readout_model(on, &lit, &phase);
    screen_readout_model(off, &dark, &phase);
    ScreenMeaning shown = screen_meaning(lit);
    EXPECT_EQ(screen_meaning_announcement(&shown, screen_meaning(dark)), "") << "screen " << i;
  }
}

TEST_F(ScreenMeaningGame, TheMenusGiveTheirItemsAndTheOneSelected) {
  // No number is shown here, so shots match steps: 0 is the main bar, 1 the bar moved to Opciones,
  // 2 the options, 4 the difficulty list, 7 the help's list. The last 's' answers the question to
  // leave, after which no key is asked for.
  std::vector<Shot> shots = play(
      {KEY_RIGHT, KEY_ENTER, KEY_DOWN, KEY_ENTER, KEY_ESC, KEY_ESC, 'x', KEY_ESC, KEY_ESC, 's'});
  ASSERT_EQ(shots.size(), 10u);
  struct Case {
    std::size_t shot;
    std::vector<std::string> items;
    // Counted from 0, while the toolkit's selected and the meaning's position count from 1: Juego
    // is 2 here and 3 in both of those.
    int selected;
    std::vector<std::string> text;
  };
  const Case cases[] = {
      {0, {"Salida", "Explica", "Juego", "Opciones"}, 2, {}},
      {1, {"Salida", "Explica", "Juego", "Opciones"}, 3, {}},
      {2, {"Sonido, Apagado", "Dificultad, Baja"}, 0, {}},
      {4,
       {"Baja, 7 jugadas, Longitud máxima 7", "Media, 10 jugadas, Longitud máxima 10",
        "Alta, 12 jugadas, Longitud máxima 12"},
       0,
       {"Elige la dificultad:"}},
      {7,
       {"Objetivo del juego", "Manejo de las opciones", "Contactar con el autor",
        "Teclas PC y teclas QL"},
       0,
       {HELP_INTRO}},
  };
  for (const Case& c : cases) {
    // The program told the menu waiting: with the difficulty's list over
    // the options', the difficulty's.
    EXPECT_EQ(shots[c.shot].waiting.count, static_cast<int32_t>(c.items.size()))
        << "screen " << c.shot;
    EXPECT_EQ(shots[c.shot].waiting.selected, c.selected + 1) << "screen " << c.shot;
    // Reads the screen with the told menu and then with none, and expects the same items,
    // selection and texts either way.
    for (const PromptList& waiting : {shots[c.shot].waiting, PromptList{}}) {
      ScreenMeaning m = screen_meaning(shots[c.shot].screen, waiting);
      EXPECT_EQ(m.items, c.items) << "screen " << c.shot;
      EXPECT_EQ(m.selected, c.selected) << "screen " << c.shot;
      EXPECT_TRUE(m.all_items_shown) << "screen " << c.shot;
      EXPECT_EQ(m.position, c.selected + 1) << "screen " << c.shot;
      EXPECT_EQ(m.count, static_cast<int>(c.items.size())) << "screen " << c.shot;
      EXPECT_EQ(m.text, c.text) << "screen " << c.shot;
      EXPECT_EQ(m.message, "Elige una de las opciones") << "screen " << c.shot;
    }
  }
  // The key help follows the menu's direction: the bar moves left and right, the options list up
  // and down.
  EXPECT_EQ(screen_meaning(shots[0].screen).keys,
            "ENTER: acepta. ESC: anula. IZQUIERDA, DERECHA: mueve");
  EXPECT_EQ(screen_meaning(shots[2].screen).keys,
            "ENTER: acepta. ESC: anula. ARRIBA, ABAJO: mueve");
}

TEST_F(ScreenMeaningGame, AHelpPageIsItsParagraphsAndItsTableALineForEachRow) {
  // 't' opens the page on the keys straight from the help's list, without moving to it first, so
  // the page is shot 2. The remaining keys go back to the list, to the bar and out.
  std::vector<Shot> shots = play({'x', 't', KEY_SPACE, KEY_ESC, KEY_ESC, 's'});
  ASSERT_EQ(shots.size(), 6u);
  ScreenMeaning page = screen_meaning(shots[2].screen);
  EXPECT_EQ(page.kind, ScreenKind::help_page);
  // Lines wrapped on the screen come back joined into whole paragraphs. Each table row, its header
  // included, becomes one text with the cells separated by a comma and a space.
  const std::vector<std::string> text = {
      "El QL y el PC tienen distintos teclados y algunas teclas no tienen correspondiente "
      "directo.",
      "Este programa asigna a ciertas combinaciones de teclas del QL la función de algunas "
      "teclas del PC. Ésta es la relación:",
      "Tecla PC, Equivalente QL",
      "Inicio, Alt-Izquierda",
      "Fin, Alt-Derecha",
      "RePag, Alt-Arriba",
      "AvPag, Alt-Abajo",
      "Insert, Mayúsculas-Fijamayúsculas",
      "Supr, Ctrl-Derecha",
      "Retroceso, Ctrl-Izquierda",
  };
  EXPECT_EQ(page.text, text);
  EXPECT_EQ(page.message, "");
  EXPECT_EQ(page.keys, "Pulsa una tecla para continuar:");
}

TEST_F(ScreenMeaningGame, TheChooserAndTheAnswerFieldGiveTheirValueAndTheirKeys) {
  // Nine steps and one number make ten shots. The number is shot 3, so later shots stand one past
  // their step count: shot 6 follows the fifth step, KEY_INS.
  std::vector<Shot> shots =
      play({'j', KEY_END, KEY_ENTER, TYPE_DIGIT, KEY_INS, KEY_ESC, 's', KEY_ESC, 's'});
  ASSERT_EQ(shots.size(), 10u);
  ScreenMeaning chooser = screen_meaning(shots[2].screen);
  EXPECT_EQ(chooser.kind, ScreenKind::chooser);
  // KEY_END jumps to the greatest length, which is 7 at the low difficulty.
  EXPECT_EQ(chooser.value, "7");
  EXPECT_EQ(chooser.text.back(), "Debes elegir la longitud del primer número:");
  EXPECT_EQ(chooser.message, "ARRIBA: +1. ABAJO: -1. DERECHA: +10. IZQUIERDA: -10. F4: original");
  EXPECT_EQ(chooser.keys, "ENTER: acepta. ESC: anula. INICIO: menor. FIN: mayor");

  ScreenMeaning shown = screen_meaning(shots[3].screen);
  EXPECT_EQ(shown.kind, ScreenKind::number_shown);
  // The length picked in the chooser is the length of the number shown, and the value read from
  // the screen must equal the one caught during the delay.
  EXPECT_EQ(shown.value.size(), 7u);
  EXPECT_EQ(shown.value, shots[3].number);

  ScreenMeaning answer = screen_meaning(shots[6].screen);
  EXPECT_EQ(answer.kind, ScreenKind::answer);
  // One digit was typed before the shot, so the value is the number's first digit.
  EXPECT_EQ(answer.value, shots[6].number.substr(0, 1));
  EXPECT_EQ(answer.text, std::vector<std::string>{"Escribe el número"});
  EXPECT_EQ(answer.message, "Escribe y edita el texto. Puedes usar CURSOR, RETROCESO, SUPRIMIR");
  EXPECT_EQ(answer.keys, "ENTER: acepta. ESC: anula. F4: original. F5: borra");
  // KEY_INS switched the field from inserting to replacing, and the second indicator tells the
  // letter case.
  EXPECT_EQ(answer.indicators, (std::vector<std::string>{"Sustituir", "minúscula"}));
}

TEST_F(ScreenMeaningGame, TheResultsAreATableOfEveryPlayAndTheTotal) {
  // First length 3 of 7: lengths 3 4 3 4 5 4 5 with right, wrong, right,
  // right, wrong, right, right.
  std::vector<Shot> shots = play({'j', KEY_ENTER, TYPE_NUMBER, KEY_ENTER, TYPE_NUMBER, TYPE_NUMBER,
                                  KEY_ENTER, TYPE_NUMBER, TYPE_NUMBER, 'n', KEY_ESC, 's'});
  // The numbers differ from run to run as far as this test is concerned, so they are gathered from
  // the session itself and used to build the expected rows.
  std::vector<std::string> numbers;
  const Shot* results = nullptr;
  for (const Shot& s : shots) {
    // Read by look alone, with no menu told, to find the shots wanted without relying on their
    // indexes.
    ScreenKind kind = screen_meaning(s.screen).kind;
    if (kind == ScreenKind::number_shown) numbers.push_back(s.number);
    // Points into shots, which must stay unchanged while it is used.
    if (kind == ScreenKind::results) results = &s;
  }
  // Fatal, because the rows below index numbers up to 6; the next check does the same for the
  // pointer.
  ASSERT_EQ(numbers.size(), 7u);
  ASSERT_NE(results, nullptr);
  ScreenMeaning m = screen_meaning(results->screen);
  EXPECT_EQ(m.table.caption, "Resultado de la partida");
  const std::vector<std::string> headers = {"Jugada",  "Propuesto", "Contestado",
                                            "Acierto", "Puntos",    "Acumulado"};
  EXPECT_EQ(m.table.headers, headers);
  // These follow the steps: TYPE_NUMBER answers right, and KEY_ENTER alone hands in an empty
  // answer, which is wrong. A right answer makes the next number one digit longer and a wrong one
  // makes it one shorter.
  const char* const right[] = {"Sí", "No", "Sí", "Sí", "No", "Sí", "Sí"};
  const char* const points[] = {"2", "-3", "2", "3", "-2", "3", "5"};
  // The running sum of the points: 2, 2 - 3 = -1, -1 + 2 = 1, 1 + 3 = 4, 4 - 2 = 2, 2 + 3 = 5, 5 +
  // 5 = 10. The last one must equal the total checked below.
  const char* const totals[] = {"2", "-1", "1", "4", "2", "5", "10"};
  ASSERT_EQ(m.table.rows.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    // Right plays repeat the number in the answer column, while wrong ones leave that cell empty,
    // since nothing was typed.
    bool answered = std::string(right[i]) == "Sí";
    std::vector<std::string> row = {std::to_string(i + 1),
                                    numbers[i],
                                    answered ? numbers[i] : "",
                                    right[i],
                                    points[i],
                                    totals[i]};
    EXPECT_EQ(m.table.rows[i], row) << "play " << i + 1;
  }
  EXPECT_EQ(m.table.total_label, "Puntos obtenidos:");
  EXPECT_EQ(m.table.total, "10");
  EXPECT_EQ(m.message, "¿Quieres jugar otra partida?");
  EXPECT_EQ(m.keys, YES_NO);
}

TEST_F(ScreenMeaningGame, AWaitAndARedNoticeSayTheirTextAndTheirKey) {
  TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  write_file("malo.cnf", "Sonido si\nColor azul\n");
  std::vector<ScreenModel> while_reading;
  // The wait asks for no key, so play's shots do not contain it. This hook keeps the screen each
  // time it is called during the run, and the first one kept is the wait.
  scripted_on_service([&] { while_reading.push_back(screen_model()); });
  std::vector<Shot> shots = play({KEY_SPACE, KEY_ESC, 's'}, {"memorilux", "malo.cnf"});
  // The hook refers to while_reading, and play takes off just its own two hooks, so this one has
  // to be removed here.
  scripted_on_service(nullptr);
  // Fatal, since front() on an empty vector is undefined.
  ASSERT_FALSE(while_reading.empty());
  ScreenMeaning wait = screen_meaning(while_reading.front());
  EXPECT_EQ(wait.kind, ScreenKind::wait);
  EXPECT_EQ(screen_meaning_announcement(nullptr, wait),
            "Leyendo configuración... Espera un momento, por favor.");
  // The notice, the main bar after KEY_SPACE, and the question to leave after KEY_ESC.
  ASSERT_EQ(shots.size(), 3u);
  ScreenMeaning notice = screen_meaning(shots[0].screen);
  EXPECT_EQ(notice.kind, ScreenKind::notice);
  EXPECT_EQ(notice.title, "Memorilux");  // before the menu is drawn
  EXPECT_EQ(screen_meaning_announcement(nullptr, notice),
            "Opción no reconocida en la línea 2 del fichero malo.cnf. Pulsa ESPACIO para "
            "continuar:");
}

}  // namespace
