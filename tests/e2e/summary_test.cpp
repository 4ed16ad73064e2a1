// The session's summary line, end to end: after a game played to its results
// table the line follows the command on the shell's own screen; a session
// without one leaves the shell's screen exactly as before. With the record
// of games on, the game finished is then shown by --historial.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/common/temp_folder.h"
#include "support/e2e/tmux_session.h"

namespace {

const std::string TITLE = "Memorilux   [ v 2.1 ]";
const std::string COMMAND = "\"$M\"";
constexpr int ANSWER_ROW = 12;  // of a game of Baja

class SummaryEndToEnd : public ::testing::Test {
 protected:
  TmuxSession tmux;
  std::vector<std::string> before;

  // Shell commands run before the program starts, in its folder.
  virtual std::string before_program() { return "true"; }

  // The program is started as "$M" so that its command line is one short
  // row whatever the path of the build.
  void SetUp() override {
    ASSERT_TRUE(tmux_start(tmux));
    tmux_run(tmux, "M=" + shell_quote(memorilux_binary()) + "; " + before_program() +
                       "; echo antes del programa");
    ASSERT_TRUE(tmux_wait_for(tmux, "antes del programa"));
    ASSERT_TRUE(tmux_wait_until([&] {
      before = tmux_capture(tmux);
      return !before.empty() && std::find(before.begin(), before.end(), "$") != before.end();
    }));
    tmux_run(tmux, COMMAND);
    ASSERT_TRUE(tmux_wait_for(tmux, "Elige una de las opciones"));
  }
  void TearDown() override { tmux_stop(tmux); }

  // From the bar (on "Juego") into a game with the first length offered.
  void start_game() {
    tmux_keys(tmux, {"Enter"});
    ASSERT_TRUE(tmux_wait_for(tmux, "Debes elegir la longitud del primer número:"));
    tmux_keys(tmux, {"Enter"});
  }

  // Types back the number shown, once it is hidden and the field holds it.
  void answer_right() {
    ASSERT_FALSE(tmux_answer_right(tmux).empty()) << tmux_row(tmux, ANSWER_ROW);
  }

  // A whole game with every answer right, no other game, and leaving.
  void finish_a_game_and_leave() {
    start_game();
    for (int play = 0; play < 7; ++play) {
      SCOPED_TRACE("play " + std::to_string(play + 1));
      answer_right();
    }
    ASSERT_TRUE(tmux_wait_for(tmux, "¿Quieres jugar otra partida?"));
    tmux_keys(tmux, {"n"});
    ASSERT_TRUE(tmux_wait_gone(tmux, "Resultado de la partida"));
    leave();
  }

  void leave() {
    tmux_keys(tmux, {"Escape"});
    ASSERT_TRUE(tmux_wait_for(tmux, "¿Quieres terminar el programa?"));
    tmux_keys(tmux, {"Enter"});
    ASSERT_TRUE(tmux_wait_gone(tmux, TITLE));
    ASSERT_TRUE(tmux_wait_for(tmux, "antes del programa"));
  }

  // The row of the program's command line after it has ended, with every
  // row above it as it was before; -1 when the shell's screen is not so.
  int command_row(const std::vector<std::string>& screen) {
    auto at = std::find(screen.begin(), screen.end(), "$ " + COMMAND);
    if (at == screen.end()) return -1;
    int row = static_cast<int>(at - screen.begin());
    if (row >= static_cast<int>(before.size()) || before[row] != "$") return -1;
    for (int r = 0; r < row; ++r)
      if (screen[r] != before[r]) return -1;
    return row;
  }
};

TEST_F(SummaryEndToEnd, AFinishedGamePrintsTheLineAfterTheShellsScreen) {
  finish_a_game_and_leave();
  if (HasFatalFailure()) return;

  const std::string line =
      "Partidas: 1. Mejor total: 50 puntos. Número más largo acertado: 7 cifras.";
  ASSERT_TRUE(tmux_wait_for(tmux, line));
  std::vector<std::string> screen;
  int row = -1;
  ASSERT_TRUE(tmux_wait_until([&] {
    screen = tmux_capture(tmux);
    row = command_row(screen);
    return row >= 0 && row + 2 < static_cast<int>(screen.size()) && screen[row + 2] == "$";
  })) << testing::PrintToString(screen);
  EXPECT_EQ(screen[row + 1], line);
}

TEST_F(SummaryEndToEnd, AnAbandonedGamePrintsNothing) {
  start_game();
  ASSERT_FALSE(tmux_catch_number(tmux).empty());
  tmux_keys(tmux, {"Escape"});
  ASSERT_TRUE(tmux_wait_for(tmux, "¿Quieres abandonar esta partida?"));
  tmux_keys(tmux, {"s"});
  ASSERT_TRUE(tmux_wait_for(tmux, "Elige una de las opciones"));
  leave();

  std::vector<std::string> screen;
  int row = -1;
  ASSERT_TRUE(tmux_wait_until([&] {
    screen = tmux_capture(tmux);
    row = command_row(screen);
    return row >= 0 && row + 1 < static_cast<int>(screen.size()) && screen[row + 1] == "$";
  })) << testing::PrintToString(screen);
  for (std::size_t r = row + 2; r < screen.size(); ++r) EXPECT_EQ(screen[r], "") << r;
}

// The record in a folder of the test's own, switched on by the default
// configuration file.
class HistoryEndToEnd : public SummaryEndToEnd {
 protected:
  std::string before_program() override {
    return "export XDG_STATE_HOME=\"$PWD/estado\"; echo 'Historial S' >Memori.cnf";
  }
};

TEST_F(HistoryEndToEnd, AFinishedGameIsShownByHistorial) {
  finish_a_game_and_leave();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(tmux_wait_for(
      tmux, "Partidas: 1. Mejor total: 50 puntos. Número más largo acertado: 7 cifras."));

  tmux_run(tmux, "clear; \"$M\" --historial");
  ASSERT_TRUE(tmux_wait_for(tmux, "Más largo: cifras del número más largo acertado."));
  std::vector<std::string> screen = tmux_capture(tmux);
  auto row_with = [&](const std::string& text) {
    return std::count_if(screen.begin(), screen.end(), [&](const std::string& row) {
      return row.find(text) != std::string::npos;
    });
  };
  EXPECT_EQ(row_with("Historial: 1 partida."), 1) << testing::PrintToString(screen);
  EXPECT_EQ(row_with("  Baja             3       7        7         7    50 terminal"), 1);
  EXPECT_EQ(row_with("Baja              1          50         7"), 1);
  std::string bar;
  for (int i = 0; i < 56; ++i) bar += "█";
  EXPECT_EQ(row_with(" Baja    50 │" + bar), 1);

  std::string csv = read_file(tmux.folder + "/estado/memorilux/historial.csv");
  EXPECT_EQ(csv.rfind("fecha,dificultad,", 0), 0u) << csv;
  EXPECT_NE(csv.find(",Baja,3,7,7,7,50,terminal\n"), std::string::npos) << csv;
}

// Under a file-size limit (ulimit -f) that leaves room for ten bytes of the
// line: the game is played to its end in the terminal, the record keeps its
// whole lines as they were, and the summary says why the game was not saved.
class HistoryUnderAFileSizeLimit : public SummaryEndToEnd {
 protected:
  static constexpr int LIMIT_BLOCKS = 1;  // of 1,024 bytes
  std::string earlier;
  std::string record() { return tmux.folder + "/estado/memorilux/historial.csv"; }
  std::string before_program() override {
    const std::string header =
        "fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,total,"
        "edicion\n";
    const std::string game = "2024-05-01T10:00:00+02:00,Baja,3,7,6,7,42,terminal\n";
    earlier = header + game;
    earlier += std::string(LIMIT_BLOCKS * 1024 - 10 - earlier.size() - 1, 'x') + "\n";
    shell_output("mkdir -p " + shell_quote(tmux.folder + "/estado/memorilux") +
                 " && chmod -R 700 " + shell_quote(tmux.folder + "/estado"));
    write_file(record(), earlier);
    return "export XDG_STATE_HOME=\"$PWD/estado\"; echo 'Historial S' >Memori.cnf; ulimit -f " +
           std::to_string(LIMIT_BLOCKS);
  }
};

TEST_F(HistoryUnderAFileSizeLimit, IsAFullDiskAndTheGameGoesOn) {
  finish_a_game_and_leave();
  if (HasFatalFailure()) return;
  tmux_run(tmux, "echo estado=$?");
  ASSERT_TRUE(tmux_wait_for(tmux, "estado="));
  // The rows joined without their blanks, as the line may be wrapped at any.
  auto without_blanks = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
  };
  std::string joined;
  for (const std::string& row : tmux_capture(tmux)) joined += without_blanks(row);
  EXPECT_NE(joined.find("estado=0"), std::string::npos) << joined;
  EXPECT_NE(joined.find(without_blanks("7 cifras. La partida no se guardó en el historial: no "
                                       "queda sitio en el disco para " +
                                       record() + ".")),
            std::string::npos)
      << joined;
  EXPECT_EQ(read_file(record()), earlier);
}

// Without a terminal, in the C locale: the report in plain characters, and
// the export as it is kept.
TEST(HistoryWithoutATerminal, ReportAndExport) {
  TempFolder temp;
  write_file("historial.csv",
             "fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,total,"
             "edicion\n"
             "2024-05-01T10:00:00+02:00,Media,5,10,6,8,44,ventana\n"
             "roto\n");
  shell_output("mkdir -p estado/memorilux && mv historial.csv estado/memorilux/");
  std::string run = "XDG_STATE_HOME=" + shell_quote(temp.path + "/estado") + " LC_ALL=C " +
                    shell_quote(memorilux_binary());
  std::string report = shell_output(run + " --historial </dev/null 2>&1; echo estado=$?");
  EXPECT_NE(report.find("Historial: 1 partida.\n"), std::string::npos) << report;
  EXPECT_NE(report.find("2024-05-01 Media   44 |" + std::string(56, '#') + "\n"), std::string::npos)
      << report;
  EXPECT_NE(report.find("Se ha saltado 1 linea que no se puede leer.\nestado=0\n"),
            std::string::npos)
      << report;
  std::string exported = shell_output(run + " --historial=csv 2>/dev/null");
  EXPECT_EQ(exported,
            "fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,total,"
            "edicion\n"
            "2024-05-01T10:00:00+02:00,Media,5,10,6,8,44,ventana\n");
}

}  // namespace
