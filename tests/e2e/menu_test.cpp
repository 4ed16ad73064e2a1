// The real program in an 80x25 terminal, as a new user would try it: the bar,
// a hotkey, the four help pages, the options and their effect on the next
// game, and leaving through "Salida".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e/tmux_session.h"

namespace {

const std::string BAR_TITLE = "Memorilux   [ v 2.1 ]";
const std::string EXIT_QUESTION = "¿Quieres terminar el programa?";

// The screen column where a text begins on a captured row, or -1.
int column_of(const std::string& row, const std::string& text) {
  std::size_t at = row.find(text);
  if (at == std::string::npos) return -1;
  int column = 0;
  for (std::size_t i = 0; i < at; ++i)
    if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) ++column;
  return column;
}

// The last colour escape before a text on a row captured with escapes.
std::string colours_before(const std::string& row, const std::string& text) {
  std::size_t at = row.find(text);
  if (at == std::string::npos) return "";
  std::size_t start = row.rfind("\033[", at);
  if (start == std::string::npos) return "";
  return row.substr(start, row.find('m', start) - start + 1);
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

bool rows_blank(const std::vector<std::string>& rows, int top, int bottom) {
  for (int r = top; r <= bottom; ++r)
    if (r < static_cast<int>(rows.size()) && rows[r].find_first_not_of(' ') != std::string::npos)
      return false;
  return true;
}

class Menu : public ::testing::Test {
 protected:
  TmuxSession tmux;
  std::vector<std::string> shell_screen;

  void SetUp() override {
    ASSERT_TRUE(tmux_start(tmux));
    tmux_run(tmux, "echo antes del programa");
    ASSERT_TRUE(tmux_wait_for(tmux, "antes del programa"));
    shell_screen = tmux_capture(tmux);
    tmux_run(tmux, memorilux_binary());
    ASSERT_TRUE(tmux_wait_for(tmux, "Opciones"));
  }
  void TearDown() override { tmux_stop(tmux); }

  // Waits until rows top to bottom are blank; false after a while.
  bool wait_blank(int top, int bottom) {
    return tmux_wait_until([&] { return rows_blank(tmux_capture(tmux), top, bottom); });
  }

  // Waits until the bar is back with nothing below it, and sees the item
  // selected by the colours of the letters after its hotkey.
  void expect_bar_on(const std::string& after_hotkey) {
    ASSERT_TRUE(wait_blank(4, 21));
    ASSERT_TRUE(tmux_wait_for(tmux, "Elige una de las opciones"));
    auto rows = tmux_capture(tmux);
    EXPECT_EQ(rows[1], "┌" + repeat("─", 78) + "┐");
    EXPECT_EQ(rows[3], "└" + repeat("─", 78) + "┘");
    auto colours = tmux_capture_escapes(tmux);
    EXPECT_NE(colours_before(colours[2], after_hotkey + " ").find("47"), std::string::npos)
        << colours[2];
  }

  // "Salida", a yes, and the shell's screen back as it was.
  void leave_through_salida() {
    tmux_keys(tmux, {"s"});
    ASSERT_TRUE(tmux_wait_for(tmux, EXIT_QUESTION));
    tmux_keys(tmux, {"s"});
    ASSERT_TRUE(tmux_wait_gone(tmux, BAR_TITLE));
    ASSERT_TRUE(tmux_wait_for(tmux, "antes del programa"));
    auto after = tmux_capture(tmux);
    EXPECT_EQ(after[0], shell_screen[0]);
  }
};

TEST_F(Menu, TheBarOpensOnJuegoAndTheHelpShowsItsFourPagesInOrder) {
  auto rows = tmux_capture(tmux);
  EXPECT_EQ(column_of(rows[2], "Salida"), 3);
  EXPECT_EQ(column_of(rows[2], "Explica"), 25);
  EXPECT_EQ(column_of(rows[2], "Juego"), 48);
  EXPECT_EQ(column_of(rows[2], "Opciones"), 69);
  auto colours = tmux_capture_escapes(tmux);
  EXPECT_NE(colours_before(colours[2], "uego ").find("47"), std::string::npos) << colours[2];
  EXPECT_EQ(colours_before(colours[2], "plica ").find("47"), std::string::npos) << colours[2];

  tmux_keys(tmux, {"x"});
  ASSERT_TRUE(tmux_wait_for(tmux, "Puedes pedir explicación sobre diferentes aspectos"));
  // Enter opens the topic selected; any key, an arrow or Esc too, brings the
  // topics back with the next one selected.
  struct Page {
    const char* text;
    const char* key;
  } pages[] = {{"Este juego pretende estimular la memoria visual inmediata.", "a"},
               {"La opcion Salida sirve para acabar el programa.", "Space"},
               {"Mis datos:", "Escape"},
               {"Equivalente QL", "Down"}};
  for (const Page& page : pages) {
    SCOPED_TRACE(page.text);
    tmux_keys(tmux, {"Enter"});
    ASSERT_TRUE(tmux_wait_for(tmux, page.text));
    ASSERT_TRUE(tmux_wait_for(tmux, "Pulsa una tecla para continuar:"));
    tmux_keys(tmux, {page.key});
    ASSERT_TRUE(tmux_wait_for(tmux, "Objetivo del juego"));
  }
  rows = tmux_capture(tmux);
  EXPECT_EQ(column_of(rows[11], "Objetivo del juego"), 30);
  tmux_keys(tmux, {"Escape"});
  expect_bar_on("plica");
  leave_through_salida();
}

TEST_F(Menu, OptionsChangedShowAtOnceAndTakeEffectInTheNextGame) {
  tmux_keys(tmux, {"o"});
  ASSERT_TRUE(tmux_wait_for(tmux, "Apagado"));
  auto rows = tmux_capture(tmux);
  EXPECT_EQ(column_of(rows[5], "Sonido"), 56);
  EXPECT_EQ(column_of(rows[5], "Apagado"), 69);
  EXPECT_EQ(column_of(rows[6], "Baja"), 69);

  tmux_keys(tmux, {"Enter"});
  ASSERT_TRUE(tmux_wait_for(tmux, "Encendido"));
  tmux_keys(tmux, {"d"});
  ASSERT_TRUE(tmux_wait_for(tmux, "Elige la dificultad:"));
  rows = tmux_capture(tmux);
  EXPECT_EQ(column_of(rows[15], "Media   10 jugadas    Longitud máxima 10"), 20);
  tmux_keys(tmux, {"m"});
  ASSERT_TRUE(tmux_wait_gone(tmux, "Elige la dificultad:"));
  ASSERT_TRUE(tmux_wait_for(tmux, "Media"));
  EXPECT_EQ(column_of(tmux_row(tmux, 6), "Media"), 69);
  tmux_keys(tmux, {"Escape"});
  expect_bar_on("pciones");

  tmux_keys(tmux, {"j"});
  ASSERT_TRUE(tmux_wait_for(tmux, "Debes elegir la longitud del primer número:"));
  EXPECT_EQ(tmux_columns(tmux_row(tmux, 15), 40, 2), " 5");
  tmux_keys(tmux, {"End"});
  ASSERT_TRUE(tmux_wait_row(tmux, 15, "10"));
  EXPECT_EQ(tmux_columns(tmux_row(tmux, 15), 40, 2), "10");
  tmux_keys(tmux, {"Escape"});
  expect_bar_on("uego");
  leave_through_salida();
}

}  // namespace
