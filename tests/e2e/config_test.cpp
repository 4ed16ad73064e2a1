#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

#include "support/common/processes.h"
#include "support/common/temp_folder.h"
#include "support/e2e/tmux_session.h"

namespace {

using namespace std::chrono_literals;

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

const std::string TITLE = "Memorilux   [ v 2.1 ]";
const std::string BEFORE = "antes del programa";
const std::string WAIT_NOTICE = "Leyendo configuración...";
const std::string WAIT_HELP = "Espera un momento, por favor.";
const std::string BAR_HELP = "Elige una de las opciones";

// A file of zeros far larger than can be read in the time of a test, with
// no line feed in it: it takes no room on the disk.
constexpr off_t HUGE_FILE_BYTES = off_t{256} << 30;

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

// What can't be read, or never ends, named as the file: the complaint of a
// file that can't be read, over the title, and the program goes on.
TEST_F(Config, WhatIsNotARegularFileGetsTheComplaint) {
  ASSERT_EQ(shell_output("mkfifo " + shell_quote(folder + "/tuberia") + " 2>&1"), "");
  for (const char* name : {"tuberia", "/dev/zero", "/dev/tty", "."}) {
    SCOPED_TRACE(name);
    tmux_run(tmux, "clear; " + memorilux_binary() + " " + name);
    ASSERT_TRUE(
        tmux_wait_row(tmux, 22, "El fichero \"" + std::string(name) + "\" no se puede leer"));
    EXPECT_NE(tmux_row(tmux, 0).find(TITLE), std::string::npos);
    tmux_keys(tmux, {"Space"});
    ASSERT_TRUE(tmux_wait_row(tmux, 22, BAR_HELP));
    tmux_keys(tmux, {"Escape"});
    ASSERT_TRUE(tmux_wait_for(tmux, "¿Quieres terminar el programa?"));
    tmux_keys(tmux, {"Enter"});
    ASSERT_TRUE(tmux_wait_gone(tmux, TITLE));
  }
}

// A FIFO named Memori.cnf is passed over as a folder of that name is.
TEST_F(Config, AFifoAsTheDefaultFileIsPassedOver) {
  ASSERT_EQ(shell_output("mkfifo " + shell_quote(folder + "/Memori.cnf") + " 2>&1"), "");
  tmux_run(tmux, memorilux_binary());
  ASSERT_TRUE(tmux_wait_row(tmux, 22, BAR_HELP));
  expect_options("Apagado  ", "Baja ");
  leave_and_expect_status_zero("Apagado");
}

// A binary file gives a notice for each piece of 511 bytes; Esc on the first
// stops the reading with the settings read before it.
TEST_F(Config, EscOnTheNoticeOfABinaryFileStopsTheReading) {
  std::string junk;
  for (int i = 0; i < 20 * 511; ++i) junk += static_cast<char>(0x80 + i % 0x7F);
  write_file(folder + "/binario.cnf",
             "Sonido S\nDificultad Alta\n" + junk + "\nDificultad Media\n");
  tmux_run(tmux, memorilux_binary() + " binario.cnf");
  ASSERT_TRUE(
      tmux_wait_row(tmux, 22, "Opción no reconocida en la línea 3 del fichero binario.cnf"));
  tmux_keys(tmux, {"Escape"});
  ASSERT_TRUE(tmux_wait_row(tmux, 22, BAR_HELP));
  expect_options("Encendido", "Alta ");
  leave_and_expect_status_zero("Encendido");
}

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

// Standard input and output are not a terminal here: options still answer,
// in the UTF-8 locale given (the test's own may be any).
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
    std::string output = shell_output("LC_ALL=C.UTF-8 " + shell_quote(memorilux_binary()) + c.args +
                                      " </dev/null 2>&1; echo estado=$?");
    EXPECT_NE(output.find(c.printed), std::string::npos) << output;
    EXPECT_NE(output.find("estado=" + std::to_string(c.status) + "\n"), std::string::npos)
        << output;
  }
}

// A huge file is read with the title and the wait notice on the screen, and
// every signal acts at once: those that end the program give the shell its
// screen and modes back with 128 plus the signal, Ctrl-Z stops it until fg.
struct Interruption {
  const char* name;
  int signal;  // sent with kill, or 0 for the key
  const char* key;
};

void PrintTo(const Interruption& i, std::ostream* os) {
  *os << i.name;
}

class HugeFile : public ::testing::TestWithParam<Interruption> {
 protected:
  TmuxSession tmux;

  void SetUp() override {
    ASSERT_TRUE(tmux_start(tmux));
    std::string name = tmux.folder + "/enorme.cnf";
    write_file(name, "");
    ASSERT_EQ(truncate(name.c_str(), HUGE_FILE_BYTES), 0);
    tmux_run(tmux, "ulimit -c 0");
    tmux_note_modes(tmux);
    tmux_run(tmux,
             "clear; echo " + BEFORE + "; " + shell_quote(memorilux_binary()) + " enorme.cnf");
  }
  void TearDown() override { tmux_stop(tmux); }

  // The title and the wait notice are shown, and the file is still being read.
  void expect_reading() {
    ASSERT_TRUE(tmux_wait_row(tmux, 22, WAIT_NOTICE));
    auto screen = tmux_capture(tmux);
    ASSERT_EQ(screen.size(), 25u);
    EXPECT_NE(screen[0].find(TITLE), std::string::npos);
    EXPECT_EQ(trimmed(screen[22]), WAIT_NOTICE);
    EXPECT_EQ(trimmed(screen[23]), WAIT_HELP);
    EXPECT_EQ(screen[2].find("Salida"), std::string::npos) << "the file was read to its end";
    EXPECT_GT(tmux_foreground_pid(tmux), 0);
  }

  // Sends the interruption and answers how long the program took to end,
  // looking every millisecond; the key goes straight to tmux, without the
  // pause the driver leaves after each key.
  std::chrono::milliseconds end_it(int pid) {
    auto start = std::chrono::steady_clock::now();
    if (GetParam().signal)
      EXPECT_EQ(kill(pid, GetParam().signal), 0);
    else
      shell_output("tmux -S " + shell_quote(tmux.socket) + " send-keys -t " + tmux.pane + " " +
                   GetParam().key);
    // Judged by the look that ended the wait, not by a second one: on a busy
    // machine a second look has answered otherwise (the shell's screen and
    // exit status, checked next, tell that the program is gone).
    bool ended = false;
    while (!(ended = process_ended(pid)) && std::chrono::steady_clock::now() - start < 5s)
      std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(ended) << "the program went on reading";
    auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    std::cout << "[ measured ] " << GetParam().name << " ended the program in " << taken.count()
              << " ms\n";
    return taken;
  }

  void expect_shell_back(int status) {
    ASSERT_TRUE(tmux_wait_row(tmux, 0, BEFORE)) << "the shell's screen is not back";
    int x = 0, y = 0;
    bool shown = false;
    EXPECT_TRUE(tmux_cursor(tmux, &x, &y, &shown));
    EXPECT_TRUE(shown) << "the cursor is hidden";
    int answered = -1;
    bool same_modes = false;
    ASSERT_TRUE(tmux_shell_answer(tmux, &answered, &same_modes));
    EXPECT_EQ(answered, status);
    EXPECT_TRUE(same_modes) << "the terminal modes were not given back";
  }
};

TEST_P(HugeFile, IsReadInSightAndInterruptedAtOnce) {
  ASSERT_NO_FATAL_FAILURE(expect_reading());
  int pid = tmux_foreground_pid(tmux);
  ASSERT_GT(pid, 0);
  if (std::string(GetParam().name) == "CtrlZ") {
    tmux_keys(tmux, {"C-z"});
    ASSERT_TRUE(tmux_wait_for(tmux, "Stopped"));
    expect_shell_back(128 + SIGSTOP);  // how the program stops itself
    tmux_run(tmux, "fg");
    ASSERT_NO_FATAL_FAILURE(expect_reading());
    tmux_keys(tmux, {"C-c"});
    ASSERT_TRUE(tmux_wait_until([&] { return process_ended(pid); }));
    expect_shell_back(128 + SIGINT);
    return;
  }
  auto taken = end_it(pid);
  EXPECT_LT(taken, 2s) << "far slower than the 100 ms it should take";
  expect_shell_back(128 + (GetParam().signal ? GetParam().signal : SIGINT));
}

INSTANTIATE_TEST_SUITE_P(Interruptions, HugeFile,
                         ::testing::Values(Interruption{"CtrlC", 0, "C-c"},
                                           Interruption{"Sigterm", SIGTERM, nullptr},
                                           Interruption{"Sighup", SIGHUP, nullptr},
                                           Interruption{"Sigquit", SIGQUIT, nullptr},
                                           Interruption{"CtrlZ", 0, "C-z"}),
                         [](const auto& info) { return std::string(info.param.name); });
