// The explanation section: the topic menu under its introduction, the four
// pages in order, the next topic selected after each, and the way out.
#include "app/help.h"

#include <string>
#include <vector>

#include "screens_at_keys.h"
#include "support/app/app_fixture.h"
#include "toolkit/keyboard.h"
#include "toolkit/memory.h"
#include "toolkit/screen.h"

namespace {

constexpr int WORK_TOP = 4, WORK_BOTTOM = 21;
constexpr int TOPICS_TOP = 11, TOPICS_LEFT = 29;

// A row in UTF-8 without its trailing blanks.
std::string row_text(int row) {
  std::string s = row_utf8(row);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The topic drawn selected in the menu, or 0.
int selected_topic() {
  for (int topic = 1; topic <= 4; ++topic)
    if (bg_at(TOPICS_TOP + topic - 1, TOPICS_LEFT) == 7) return topic;
  return 0;
}

void expect_topic_menu(int selected) {
  EXPECT_EQ(row_text(6),
            std::string(15, ' ') + "Puedes pedir explicación sobre diferentes aspectos");
  EXPECT_EQ(row_text(7),
            std::string(15, ' ') + "de este programa. Elige el que desees y pulsa ESC");
  EXPECT_EQ(row_text(8), std::string(15, ' ') + "cuando hayas terminado.");
  EXPECT_EQ(fg_at(6, 15), 7);
  const char* topics[] = {"Objetivo del juego", "Manejo de las opciones", "Contactar con el autor",
                          "Teclas PC y teclas QL"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(row_text(TOPICS_TOP + i), std::string(TOPICS_LEFT + 1, ' ') + topics[i]);
  EXPECT_EQ(selected_topic(), selected);
  for (int row : {4, 5, 9, 10, 15, 16, 17, 18, 19, 20, 21}) EXPECT_EQ(row_text(row), "") << row;
}

struct Page {
  int first_row;
  int column;
  std::vector<std::string> lines;  // empty when only the layout is checked
};

const Page PAGES[] = {
    {6,
     6,
     {"Este juego pretende estimular la memoria visual inmediata.",
      "Para ello, se van proponiendo números de distintas longitudes,",
      "que el jugador debe recordar después de verlos un solo segundo.", "",
      "Si el jugador acierta el número propuesto, obtiene puntos (más",
      "cuanto más largo es el número) y el siguiente número será un",
      "poco más largo. Pero si falla, se le restan los puntos (menos",
      "cuanto más largo sea) y el siguiente número será más corto.", "",
      "Se puede jugar con tres niveles de dificultad. Se aconseja",
      "comenzar por dificultad baja e ir entrenando. Al principio",
      "no se obtendrán muchos puntos, pero según se vaya jugando,",
      "aumentará tu memoria y mejorarás."}},
    {5,
     4,
     {"La opcion Salida sirve para acabar el programa.", "",
      "La opción Explica es la que estás viendo.", "",
      "La opción Juego permite jugar cuantas partidas quieras, con una",
      "misma dificultad. Se puede elegir la longitud del primer número,",
      "y al final de la partida aparece un resumen completo.", "",
      "En Opciones se pueden definir dos cosas: si el sonido está encendido",
      "o apagado, y el grado de dificultad del juego."}},
    {5, 5, {}},
    {5,
     9,
     {"El QL y el PC tienen distintos teclados y algunas teclas",
      "no tienen correspondiente directo.", "",
      "Este programa asigna a ciertas combinaciones de teclas del QL",
      "la función de algunas teclas del PC. Ésta es la relación:", "",
      "         Tecla PC        Equivalente QL", "         --------        --------------", "",
      "         Inicio          Alt-Izquierda", "         Fin             Alt-Derecha",
      "         RePag           Alt-Arriba", "         AvPag           Alt-Abajo",
      "         Insert          Mayúsculas-Fijamayúsculas", "         Supr            Ctrl-Derecha",
      "         Retroceso       Ctrl-Izquierda"}},
};

void expect_page(const Page& page) {
  int last = page.first_row + static_cast<int>(page.lines.size()) - 1;
  for (int row = WORK_TOP; row <= WORK_BOTTOM; ++row) {
    bool inside = row >= page.first_row && row <= last;
    const std::string& line = inside ? page.lines[row - page.first_row] : "";
    EXPECT_EQ(row_text(row), line.empty() ? "" : std::string(page.column, ' ') + line) << row;
  }
  EXPECT_EQ(fg_at(page.first_row, page.column), 7);
  EXPECT_EQ(bg_at(page.first_row, page.column), 0);
}

// Page 3: 16 lines from row 5 at column 5, the licence's terms (MIT) and the
// tools the program is built with, the author's name of the title line, and
// the contact items at column 36.
void expect_author_page() {
  const char* terms_and_tools[] = {
      "Licencia MIT: puedes usar, copiar, modificar, distribuir y vender este",
      "programa si las copias llevan su aviso de autor y licencia. Sin garantía.",
      "",
      "Memorilux está escrito en C++20 con herramientas libres: el compilador",
      "GCC, CMake y Ninja para construirlo, la biblioteca terminfo de ncurses",
      "para el terminal y SDL2 para la ventana y la tarjeta de sonido. Todas se",
      "pueden obtener gratis en las distribuciones habituales de software libre.",
  };
  for (int i = 0; i < 7; ++i) {
    std::string line = terms_and_tools[i];
    EXPECT_EQ(row_text(5 + i), line.empty() ? "" : "     " + line) << 5 + i;
  }
  for (int row : {7, 12, 14, 16, 4, 21}) EXPECT_EQ(row_text(row), "") << row;
  for (int row : {5, 6, 8, 9, 10, 11, 13, 15, 17, 18, 19, 20}) {
    EXPECT_TRUE(is_blank_box(row, 0, row, 4)) << row;
    EXPECT_NE(screen_char(row, 5), ' ') << row;
  }
  EXPECT_EQ(row_text(13),
            "     Si tienes cualquier duda o consulta, cuéntamela e intentaré ayudarte.");
  EXPECT_EQ(row_text(15), "     Mis datos:");
  EXPECT_EQ(row_text(17), "     Autorix");
  const char* labels[] = {"Teléfono: ", "Correo electrónico: ", "Web: "};
  for (int i = 0; i < 3; ++i) {
    int row = 18 + i;
    std::string label = cp437(labels[i]);
    EXPECT_EQ(screen_text(row, 36, static_cast<int>(label.size())), label) << row;
    EXPECT_EQ(screen_char(row, 35), ' ') << row;
    EXPECT_NE(screen_char(row, 36 + static_cast<int>(label.size())), ' ') << row;
  }
}

void expect_key_notice() {
  EXPECT_EQ(row_trimmed(22), "");
  EXPECT_EQ(row_utf8(23, 0, 32), "Pulsa una tecla para continuar: ");
  EXPECT_EQ(fg_at(23, 0), 2);
}

class Help : public AppTest {};

// Enter in the menu and any key at the page, four times over: the pages in
// order, each followed by the menu on the next topic, and topic 1 after page 4.
TEST_F(Help, EnterWalksThroughTheFourPagesAndWrapsToTheFirstTopic) {
  auto shots = screens_at_keys(
      {KEY_ENTER, 'a', KEY_ENTER, KEY_UP, KEY_ENTER, KEY_ESC, KEY_ENTER, KEY_SPACE, KEY_ESC},
      run_help);
  ASSERT_EQ(shots.size(), 9u);
  for (int topic = 1; topic <= 4; ++topic) {
    SCOPED_TRACE("topic " + std::to_string(topic));
    look_at(shots[2 * (topic - 1)]);
    expect_topic_menu(topic);
    look_at(shots[2 * (topic - 1) + 1]);
    if (topic == 3)
      expect_author_page();
    else
      expect_page(PAGES[topic - 1]);
    expect_key_notice();
  }
  look_at(shots[8]);
  expect_topic_menu(1);
}

// A hotkey opens its page at once; the menu then comes back on the next topic.
TEST_F(Help, HotkeyOpensItsPageAndTheNextTopicIsSelectedAfter) {
  struct Case {
    int key;
    int page_row;
    const char* page_start;
    int next;
  } cases[] = {
      {'o', 6, "Este juego", 2},
      {'M', 5, "La opcion Salida", 3},
      {'c', 13, "Si tienes", 4},
      {'T', 5, "El QL y el PC", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page_start);
    scripted_device_install();
    auto shots = screens_at_keys({c.key, KEY_F1, KEY_ESC}, run_help);
    ASSERT_EQ(shots.size(), 3u);
    look_at(shots[1]);
    EXPECT_NE(row_text(c.page_row).find(c.page_start), std::string::npos);
    look_at(shots[2]);
    expect_topic_menu(c.next);
  }
}

// Esc in the menu, or a menu that can't be built, leaves at once with the work
// area blank and no key notice; a new entry starts again at topic 1.
TEST_F(Help, LeavingClearsTheWorkAreaAndANewEntryStartsAtTopicOne) {
  clear_box(4, WORK_TOP, 0, WORK_BOTTOM, 79);
  auto shots = screens_at_keys({'c', KEY_ENTER, KEY_ESC}, run_help);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_TRUE(is_blank_box(WORK_TOP, 0, 23, 79));

  shots = screens_at_keys({KEY_ESC}, run_help);
  ASSERT_EQ(shots.size(), 1u);
  look_at(shots[0]);
  expect_topic_menu(1);

  scripted_device_install();
  clear_box(4, WORK_TOP, 0, WORK_BOTTOM, 79);
  mem_fail_at(1, true);
  run_help();  // reads no key: the script is empty
  EXPECT_TRUE(is_blank_box(WORK_TOP, 0, 23, 79));
}

}  // namespace
