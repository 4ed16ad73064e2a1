// The real program in an 80x25 tmux pane under an 8-colour terminal type and
// 256-colour ones: a walk through every place a session reaches (a notice,
// the bar, the options and difficulty windows, the help, the questions, the
// chooser, the number on show and the answer field), with the keys of each.
// At every step the texts must stand at their cells in the colours of the
// PC's screen, the bright ones bold where the terminal has only 8.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/common/temp_folder.h"
#include "support/e2e/tmux_session.h"

namespace {

using namespace std::chrono_literals;

// The PC's text colours the program uses.
constexpr int BLACK = 0, GREEN = 2, RED = 4, LIGHT_GREY = 7, BRIGHT_GREEN = 10;
constexpr int HIGH_INTENSITY = 8;
// The terminal numbers the eight colours in another order: red and blue,
// cyan and brown change places.
constexpr int PC_TO_TERMINAL[HIGH_INTENSITY] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr const char* TITLE = "Memorilux   [ v 2.1 ]";

// Stands, in a check, for the number the game shows in the current play.
constexpr const char* SHOWN_NUMBER = "<número>";

// The number on show: row 11, inside the window's columns 29 to 51.

struct Terminal {
  const char* term;
  int colours;  // how many of the PC's colours it shows as colours: 8 or 16
};
constexpr Terminal TERMINALS[] = {{"screen", 8}, {"tmux-256color", 16}, {"xterm-256color", 16}};

void PrintTo(const Terminal& t, std::ostream* os) {
  *os << t.term;
}

// A text that must stand at a row and column in a foreground and background.
struct Check {
  int row, column;
  const char* text;
  int fg, bg;
};

struct Step {
  const char* what;
  std::vector<std::string> keys;  // tmux key names, sent one by one
  std::vector<Check> checks;      // all of them hold once the keys are taken
  int number_length = 0;  // the keys start a play: the number, of this length, is typed back
};

// Difficulty Media from step 10 on: the chooser starts at 5, the answer field
// is 10 cells wide from column 35.
const Step SESSION[] = {
    {"the notice about the file's line",
     {},
     {{0, 15, "Memorilux", RED, BLACK},
      {22, 0, "Opción no reconocida en la línea 1 del fichero Memori.cnf", LIGHT_GREY, RED},
      {23, 0, "Pulsa ESPACIO para continuar:", LIGHT_GREY, RED}}},
    {"Space: the bar on Juego",
     {"Space"},
     {{1, 0, "┌──", GREEN, BLACK},
      {2, 3, "S", BRIGHT_GREEN, BLACK},
      {2, 4, "alida", LIGHT_GREY, BLACK},
      {2, 47, " ", BLACK, LIGHT_GREY},
      {2, 48, "J", BRIGHT_GREEN, LIGHT_GREY},
      {2, 49, "uego ", BLACK, LIGHT_GREY},
      {22, 0, "Elige una de las opciones", BLACK, GREEN},
      {23, 0, "ENTER: acepta. ESC: anula. IZQUIERDA, DERECHA: mueve", BLACK, GREEN}}},
    {"Right: Opciones",
     {"Right"},
     {{2, 69, "O", BRIGHT_GREEN, LIGHT_GREY},
      {2, 70, "pciones ", BLACK, LIGHT_GREY},
      {2, 49, "uego", LIGHT_GREY, BLACK}}},
    {"Right from the last item: Salida",
     {"Right"},
     {{2, 3, "S", BRIGHT_GREEN, LIGHT_GREY},
      {2, 4, "alida ", BLACK, LIGHT_GREY},
      {2, 70, "pciones", LIGHT_GREY, BLACK}}},
    {"Left from the first item: Opciones",
     {"Left"},
     {{2, 70, "pciones ", BLACK, LIGHT_GREY}, {2, 4, "alida", LIGHT_GREY, BLACK}}},
    {"O in capitals: the options on Sonido",
     {"O"},
     {{4, 54, "┌", GREEN, BLACK},
      {5, 56, "S", BRIGHT_GREEN, LIGHT_GREY},
      {5, 57, "onido ", BLACK, LIGHT_GREY},
      {5, 69, "Apagado", GREEN, BLACK},
      {6, 56, "D", BRIGHT_GREEN, BLACK},
      {6, 57, "ificultad", LIGHT_GREY, BLACK},
      {6, 69, "Baja", GREEN, BLACK},
      {23, 0, "ENTER: acepta. ESC: anula. ARRIBA, ABAJO: mueve", BLACK, GREEN}}},
    {"Down: Dificultad",
     {"Down"},
     {{6, 57, "ificultad ", BLACK, LIGHT_GREY}, {5, 57, "onido", LIGHT_GREY, BLACK}}},
    {"Up and Enter: the sound on",
     {"Up", "Enter"},
     {{5, 57, "onido ", BLACK, LIGHT_GREY}, {5, 69, "Encendido", GREEN, BLACK}}},
    {"d: the difficulty window on Baja",
     {"d"},
     {{11, 17, "┌", GREEN, BLACK},
      {12, 30, "Elige la dificultad:", LIGHT_GREY, BLACK},
      {14, 20, "B", BRIGHT_GREEN, LIGHT_GREY},
      {14, 21, "aja     7 jugadas    Longitud máxima  7", BLACK, LIGHT_GREY},
      {15, 20, "M", BRIGHT_GREEN, BLACK},
      {15, 21, "edia   10 jugadas    Longitud máxima 10", LIGHT_GREY, BLACK}}},
    {"Up from the first item: Alta; Up: Media",
     {"Up", "Up"},
     {{15, 21, "edia", BLACK, LIGHT_GREY}, {16, 21, "lta", LIGHT_GREY, BLACK}}},
    {"Enter: Media",
     {"Enter"},
     {{6, 69, "Media", GREEN, BLACK}, {6, 57, "ificultad ", BLACK, LIGHT_GREY}}},
    {"Esc: the bar on Opciones",
     {"Escape"},
     {{2, 70, "pciones ", BLACK, LIGHT_GREY}, {22, 0, "Elige una de las opciones", BLACK, GREEN}}},
    {"x: the help topics",
     {"x"},
     {{6, 15, "Puedes pedir explicación sobre diferentes aspectos", LIGHT_GREY, BLACK},
      {11, 30, "O", BRIGHT_GREEN, LIGHT_GREY},
      {11, 31, "bjetivo del juego ", BLACK, LIGHT_GREY},
      {12, 30, "M", BRIGHT_GREEN, BLACK}}},
    {"Down and Enter: the second page",
     {"Down", "Enter"},
     {{5, 4, "La opcion Salida sirve para acabar el programa.", LIGHT_GREY, BLACK},
      {23, 0, "Pulsa una tecla para continuar:", GREEN, BLACK}}},
    {"an arrow ends the page: the third topic",
     {"Left"},
     {{13, 31, "ontactar con el autor ", BLACK, LIGHT_GREY}}},
    {"Esc: the bar on Explica", {"Escape"}, {{2, 27, "plica ", BLACK, LIGHT_GREY}}},
    {"Esc: whether to end",
     {"Escape"},
     {{22, 0, "¿Quieres terminar el programa?", LIGHT_GREY, BLACK},
      {23, 0, "ENTER, s: Sí.  ESC, n: No", GREEN, BLACK}}},
    {"N in capitals: the bar on Salida", {"N"}, {{2, 4, "alida ", BLACK, LIGHT_GREY}}},
    {"j: the game's introduction and chooser",
     {"j"},
     {{1, 0, "┌", GREEN, BLACK},
      {21, 0, "└", GREEN, BLACK},
      {4, 9, "Vas a jugar una partida de Memorilux. Aparecerán distintos", LIGHT_GREY, BLACK},
      {15, 40, " 5", LIGHT_GREY, RED},
      {22, 0, "ARRIBA: +1. ABAJO: -1. DERECHA: +10. IZQUIERDA: -10. F4: original", BLACK, GREEN}}},
    {"Right: +10, no more than 10", {"Right"}, {{15, 40, "10", LIGHT_GREY, RED}}},
    {"Left: -10, no less than 1", {"Left"}, {{15, 40, " 1", LIGHT_GREY, RED}}},
    {"Up: 2", {"Up"}, {{15, 40, " 2", LIGHT_GREY, RED}}},
    {"Enter: the number on show in the double frame",
     {"Enter"},
     {{8, 28, "╔", RED, BLACK}, {11, 39, SHOWN_NUMBER, LIGHT_GREY, BLACK}},
     2},
    {"the number typed while shown stands in the answer field",
     {},
     {{8, 28, "┌", RED, BLACK},
      {10, 32, "Escribe el número", LIGHT_GREY, BLACK},
      {12, 35, SHOWN_NUMBER, LIGHT_GREY, RED},
      {12, 37, "        ", LIGHT_GREY, RED},
      {22, 0, "Escribe y edita el texto.", BLACK, GREEN}}},
    {"Enter: right, the next number one digit longer",
     {"Enter"},
     {{8, 28, "╔", RED, BLACK}, {11, 39, SHOWN_NUMBER, LIGHT_GREY, BLACK}},
     3},
    {"Esc in the answer field: whether to abandon",
     {"Escape"},
     {{22, 0, "¿Quieres abandonar esta partida?", LIGHT_GREY, BLACK},
      {23, 0, "ENTER, s: Sí.  ESC, n: No", GREEN, BLACK}}},
    {"s: the bar on Juego in its frame again",
     {"s"},
     {{1, 0, "┌──", GREEN, BLACK},
      {3, 0, "└──", GREEN, BLACK},
      {2, 49, "uego ", BLACK, LIGHT_GREY}}},
    {"Esc: whether to end",
     {"Escape"},
     {{22, 0, "¿Quieres terminar el programa?", LIGHT_GREY, BLACK}}},
};

int utf8_length(const std::string& s) {
  return static_cast<int>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

class Terminals : public ::testing::TestWithParam<Terminal> {
 protected:
  TmuxSession tmux;
  Terminal terminal = GetParam();
  std::string number;  // the number of the current play, once seen

  void SetUp() override {
    ASSERT_TRUE(tmux_start(tmux, terminal.term));
    write_file(tmux.folder + "/Memori.cnf", "Volumen 3\n");
    tmux_note_modes(tmux);
    tmux_run(tmux, shell_quote(memorilux_binary()));
    ASSERT_TRUE(tmux_wait_row(tmux, 0, TITLE));
  }
  void TearDown() override { tmux_stop(tmux); }

  // How the terminal shows PC colours: with 8 colours the bright ones are the
  // dark ones in bold.
  TmuxCell look(int fg, int bg) const {
    bool bright = fg >= HIGH_INTENSITY;
    TmuxCell cell;
    cell.bg = PC_TO_TERMINAL[bg];
    cell.fg = PC_TO_TERMINAL[fg % HIGH_INTENSITY] + (bright && terminal.colours == 16 ? 8 : 0);
    cell.bold = bright && terminal.colours == 8;
    return cell;
  }

  // Empty when the check holds, otherwise what stands there.
  std::string failure(const std::vector<std::vector<TmuxCell>>& screen, const Check& c) {
    std::string text = c.text == SHOWN_NUMBER ? number : c.text;
    TmuxCell want = look(c.fg, c.bg);
    std::string found;
    std::string wrong_look;
    int length = utf8_length(text);
    for (int col = c.column; col < c.column + length; ++col) {
      if (c.row >= static_cast<int>(screen.size()) ||
          col >= static_cast<int>(screen[c.row].size())) {
        found += "~";
        continue;
      }
      const TmuxCell& cell = screen[c.row][col];
      found += cell.text;
      want.text = cell.text;  // the text is compared as a whole
      if (!tmux_cells_look_alike(cell, want) && wrong_look.empty())
        wrong_look = " column " + std::to_string(col) + " in " + std::to_string(cell.fg) + " on " +
                     std::to_string(cell.bg) + (cell.bold ? " bold" : "");
    }
    if (found == text && wrong_look.empty()) return "";
    return "row " + std::to_string(c.row) + " column " + std::to_string(c.column) + ": [" + found +
           "]" + wrong_look + ", expected [" + text + "] in " + std::to_string(want.fg) + " on " +
           std::to_string(want.bg) + (want.bold ? " bold" : "") + "\n";
  }

  std::string failures(const std::vector<Check>& checks) {
    auto screen = tmux_capture_cells(tmux);
    std::string out;
    for (const Check& c : checks) out += failure(screen, c);
    return out;
  }

  bool catch_number(int length) {
    number = tmux_catch_number(tmux, static_cast<size_t>(length));
    return !number.empty();
  }
};

TEST_P(Terminals, EveryPlaceInItsTextColoursAndKeys) {
  for (const Step& step : SESSION) {
    SCOPED_TRACE(step.what);
    tmux_keys(tmux, step.keys);
    if (step.number_length > 0) {
      ASSERT_TRUE(catch_number(step.number_length)) << "no number shown";
      // Checked at once, while the number is shown.
      EXPECT_EQ(failures(step.checks), "");
      tmux_type(tmux, number);
      continue;
    }
    std::string last;
    bool held = tmux_wait_until([&] { return (last = failures(step.checks)).empty(); });
    ASSERT_TRUE(held) << last;
  }
  tmux_keys(tmux, {"S"});
  ASSERT_TRUE(tmux_wait_gone(tmux, TITLE));
  int status = -1;
  bool same_modes = false;
  ASSERT_TRUE(tmux_shell_answer(tmux, &status, &same_modes));
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(same_modes);
}

INSTANTIATE_TEST_SUITE_P(Types, Terminals, ::testing::ValuesIn(TERMINALS), [](const auto& info) {
  std::string name = info.param.term;
  std::erase(name, '-');
  return name;
});

}  // namespace
