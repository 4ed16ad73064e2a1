#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace {

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

const std::string TITLE = "Memorilux   [ v 2.1 ]";

}  // namespace

class Config : public ::testing::Test {
 protected:
  TmuxSession tmux;
  std::string folder;  // the shell's working folder

  void SetUp() override {
    ASSERT_TRUE(tmux_start(tmux));
    folder = tmux.socket.substr(0, tmux.socket.rfind('/'));
  }
  void TearDown() override { tmux_stop(tmux); }

  // Opens the options window from the main bar and reads the two values.
  void expect_options(const std::string& sound, const std::string& level) {
    ASSERT_TRUE(tmux_wait_row(tmux, 2, "Salida"));
    tmux_keys(tmux, {"o"});
    ASSERT_TRUE(tmux_wait_row(tmux, 5, sound));
    EXPECT_EQ(tmux_columns(tmux_row(tmux, 5), 69, 9), sound);
    EXPECT_EQ(tmux_columns(tmux_row(tmux, 6), 69, 5), level);
  }

  // Esc closes the options window (its value goes), Esc and Enter end the program.
  void leave_and_expect_status_zero(const std::string& value_shown) {
    tmux_keys(tmux, {"Escape"});
    ASSERT_TRUE(tmux_wait_gone(tmux, value_shown));
    tmux_keys(tmux, {"Escape"});
    ASSERT_TRUE(tmux_wait_for(tmux, "¿Quieres terminar el programa?"));
    tmux_keys(tmux, {"Enter"});
    ASSERT_TRUE(tmux_wait_gone(tmux, TITLE));
    tmux_run(tmux, "echo estado=$?");
    EXPECT_TRUE(tmux_wait_for(tmux, "estado=0"));
  }
};

TEST_F(Config, BadLineIsReportedBeforeTheMenuAndTheSettingsTakeEffect) {
  write_file(folder + "/Memori.cnf", "Sonido S\r\nDificultad Alta\r\nVolumen 3\r\n");
  tmux_run(tmux, memorilux_binary());
  const std::string message = "Opción no reconocida en la línea 3 del fichero Memori.cnf";
  ASSERT_TRUE(tmux_wait_row(tmux, 22, message));
  EXPECT_EQ(trimmed(tmux_row(tmux, 22)), message);
  EXPECT_EQ(trimmed(tmux_row(tmux, 23)), "Pulsa ESPACIO para continuar:");
  EXPECT_NE(tmux_row(tmux, 0).find(TITLE), std::string::npos);
  EXPECT_EQ(tmux_row(tmux, 2).find("Salida"), std::string::npos) << "the menu waits for Space";
  tmux_keys(tmux, {"Space"});
  expect_options("Encendido", "Alta ");
  leave_and_expect_status_zero("Encendido");
}

TEST_F(Config, MissingFileNamedOnTheCommandLineLeavesTheDefaults) {
  write_file(folder + "/Memori.cnf", "Sonido S\nDificultad Alta\n");
  tmux_run(tmux, memorilux_binary() + " nada.cnf otro.cnf");
  ASSERT_TRUE(tmux_wait_row(tmux, 22, "El fichero \"nada.cnf\" no se puede leer"));
  tmux_keys(tmux, {"Space"});
  expect_options("Apagado  ", "Baja ");
  leave_and_expect_status_zero("Apagado");
}

// Standard input and output are not a terminal here: options still answer.
TEST(CommandLineEndToEnd, AnswersAndExitStatusesWithoutATerminal) {
  struct Case {
    const char* args;
    const char* printed;
    int status;
  } cases[] = {
      {" --help", "Uso: memorilux [FICHERO]", 0},
      {" -h otro", "Uso: memorilux [FICHERO]", 0},
      {" --version", "Memorilux 2.1", 0},
      {" -x", "memorilux: opción no reconocida: «-x»", 2},
      {"", "memorilux: necesita un terminal", 1},
      {" Memori.cnf", "memorilux: necesita un terminal", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string output =
        shell_output(shell_quote(memorilux_binary()) + c.args + " </dev/null 2>&1; echo estado=$?");
    EXPECT_NE(output.find(c.printed), std::string::npos) << output;
    EXPECT_NE(output.find("estado=" + std::to_string(c.status) + "\n"), std::string::npos)
        << output;
  }
}
