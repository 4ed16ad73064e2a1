// A disk that is slow or never answers costs the player nothing, end to end:
// with the record of games on such a disk, the question after a game's table
// answers at once, leaving takes no longer than the append's time, and
// SIGTERM and Ctrl-C end the program at once; the summary says the game was
// not saved because the disk didn't answer in time, and the record holds
// whole lines only. The configuration file on such a disk doesn't deafen the
// program either, a huge sparse record costs nothing when leaving, and a
// file-size limit is a full disk, not the game's end.
#include "support/e2e/slow_disk.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/common/shell_command.h"
#include "support/common/temp_folder.h"
#include "support/e2e/tmux_session.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int ANSWER_ROW = 12;  // of a game of Baja
constexpr int HELD_FOR_GOOD = -1;
constexpr int SLOW_MS = 1000;  // each file operation: a game's append takes seconds
// At once, for a person; today's fault costs seconds, or forever.
constexpr milliseconds AT_ONCE{1000};
// Leaving waits for the last game's append until its time (2 s from its
// table) at most.
constexpr milliseconds APPEND_TIME{2000};
const std::string NOT_SAVED = "La partida no se guardó en el historial: el disco de ";
const std::string NO_ANSWER = " no contestó a tiempo.";
const std::string AGAIN = "¿Quieres jugar otra partida?";

long since(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<milliseconds>(Clock::now() - start).count());
}

class SlowDisk : public ::testing::Test {
 protected:
  TmuxSession tmux;
  std::string pids;

  void SetUp() override {
    ASSERT_TRUE(tmux_start(tmux));
    pids = tmux.folder + "/held";
    tmux_run(tmux, "M=" + shell_quote(memorilux_binary()) +
                       "; export XDG_STATE_HOME=\"$PWD/estado\"; echo 'Historial S' >Memori.cnf");
  }
  void TearDown() override {
    slow_disk_end_held(pids);
    tmux_stop(tmux);
  }

  std::string record() { return tmux.folder + "/estado/memorilux/historial.csv"; }

  // The program, its process id in the file pid, with the disk under folder
  // (below the test's own) held as given; then its exit status is printed.
  void start(const std::string& folder, int hold_ms, const std::string& args = "") {
    tmux_run(tmux, slow_disk_environment(tmux.folder + "/" + folder, hold_ms, pids) +
                       " sh -c 'echo $$ >pid; exec \"$0\" \"$@\"' \"$M\" " + args +
                       "; echo \"estado=$?\"");
  }

  int program_pid() { return std::atoi(read_file(tmux.folder + "/pid").c_str()); }

  // The program is gone. (Its status line is not waited for: an interactive
  // shell abandons the rest of a command line whose program Ctrl-C ended.)
  bool ended() {
    int pid = program_pid();
    return pid > 0 && kill(pid, 0) != 0;
  }

  // The pane's text with its wrapped rows joined.
  std::string pane_text() {
    return shell_output("tmux -S " + shell_quote(tmux.socket) + " capture-pane -p -J -t " +
                        tmux.pane);
  }

  // A whole game with every answer right, up to the last answer's Enter.
  void play_a_game() {
    ASSERT_TRUE(tmux_wait_for(tmux, "Elige una de las opciones"));
    tmux_keys(tmux, {"Enter"});
    play_from_the_introduction();
  }

  void play_from_the_introduction() {
    ASSERT_TRUE(tmux_wait_for(tmux, "Debes elegir la longitud del primer número:"));
    tmux_keys(tmux, {"Enter"});
    for (int play = 0; play < 7; ++play) {
      SCOPED_TRACE("play " + std::to_string(play + 1));
      ASSERT_FALSE(tmux_answer_right(tmux).empty()) << tmux_row(tmux, ANSWER_ROW);
    }
  }

  // From the question after the table: no other game, and leaving; answers
  // how long the leaving took, from the last Enter to the exit status.
  long leave_after_the_question() {
    tmux_keys(tmux, {"n"});
    EXPECT_TRUE(tmux_wait_gone(tmux, "Resultado de la partida", AT_ONCE));
    tmux_keys(tmux, {"Escape"});
    EXPECT_TRUE(tmux_wait_for(tmux, "¿Quieres terminar el programa?", AT_ONCE));
    Clock::time_point leaving = Clock::now();
    tmux_keys(tmux, {"Enter"});
    EXPECT_TRUE(tmux_wait_for(tmux, "estado=0", milliseconds(10000)));
    return since(leaving);
  }

  // The record holds whole lines only (or is not there at all).
  void expect_whole_lines() {
    std::string bytes = read_file(record());
    if (!bytes.empty()) {
      EXPECT_EQ(bytes.back(), '\n') << bytes;
    }
  }
};

// Slow (each operation held a second) or held for good: the question after
// the table answers at once, leaving waits for the append's time at most,
// and the summary says why the game is not in the record.
TEST_F(SlowDisk, ASlowOrStoppedDiskCostsThePlayerNothing) {
  for (int hold : {SLOW_MS, HELD_FOR_GOOD}) {
    SCOPED_TRACE("each operation held " + std::to_string(hold) + " ms");
    shell_output("rm -rf " + shell_quote(tmux.folder + "/estado"));
    tmux_run(tmux, "clear");
    start("estado", hold);
    play_a_game();
    if (HasFatalFailure()) return;
    Clock::time_point table = Clock::now();
    ASSERT_TRUE(tmux_wait_for(tmux, AGAIN, AT_ONCE + milliseconds(500)))
        << "the question came " << since(table) << " ms after the last answer, or not at all";
    long left = leave_after_the_question();
    EXPECT_LT(left, (APPEND_TIME + AT_ONCE).count()) << "leaving took " << left << " ms";
    std::string text = pane_text();
    EXPECT_NE(text.find(NOT_SAVED + record() + NO_ANSWER), std::string::npos) << text;
    expect_whole_lines();
  }
}

// A disk that held one game's append for good isn't asked again: the next
// game's question answers at once too, and neither game is said saved.
TEST_F(SlowDisk, AStoppedDiskIsNotAskedAgain) {
  start("estado", HELD_FOR_GOOD);
  play_a_game();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(tmux_wait_for(tmux, AGAIN, AT_ONCE));
  std::this_thread::sleep_for(APPEND_TIME);  // the first append given up
  tmux_keys(tmux, {"s"});
  play_from_the_introduction();
  if (HasFatalFailure()) return;
  Clock::time_point table = Clock::now();
  ASSERT_TRUE(tmux_wait_for(tmux, AGAIN, AT_ONCE)) << since(table) << " ms";
  long left = leave_after_the_question();
  EXPECT_LT(left, AT_ONCE.count()) << "leaving took " << left << " ms";
  std::string text = pane_text();
  EXPECT_NE(text.find("Las partidas no se guardaron en el historial: el disco de " + record() +
                      NO_ANSWER),
            std::string::npos)
      << text;
}

// SIGTERM and Ctrl-C end the program at once while the disk holds the
// game's append for good.
TEST_F(SlowDisk, SignalsEndTheProgramAtOnceWhileTheDiskHoldsTheAppend) {
  struct Case {
    const char* name;
    bool ctrl_c;
  };
  for (Case c : {Case{"SIGTERM", false}, Case{"Ctrl-C", true}}) {
    SCOPED_TRACE(c.name);
    tmux_run(tmux, "clear");
    start("estado", HELD_FOR_GOOD);
    play_a_game();
    if (HasFatalFailure()) return;
    // The append has begun, whether the question is shown yet or not.
    tmux_wait_for(tmux, AGAIN, milliseconds(300));
    Clock::time_point sent = Clock::now();
    if (c.ctrl_c)
      tmux_keys(tmux, {"C-c"});
    else
      kill(program_pid(), SIGTERM);
    EXPECT_TRUE(tmux_wait_until([&] { return ended(); }, milliseconds(5000)));
    EXPECT_LT(since(sent), AT_ONCE.count()) << c.name << " took " << since(sent) << " ms";
    expect_whole_lines();
  }
}

// The configuration file on a disk that never answers: the program still
// ends at once by SIGTERM and Ctrl-C.
TEST_F(SlowDisk, SignalsEndTheProgramAtOnceWhileTheDiskHoldsTheConfiguration) {
  shell_output("mkdir -p " + shell_quote(tmux.folder + "/lento") + " && echo 'Sonido N' >" +
               shell_quote(tmux.folder + "/lento/Memori.cnf"));
  struct Case {
    const char* name;
    bool ctrl_c;
  };
  for (Case c : {Case{"SIGTERM", false}, Case{"Ctrl-C", true}}) {
    SCOPED_TRACE(c.name);
    tmux_run(tmux, "clear; rm -f pid");
    start("lento", HELD_FOR_GOOD, "lento/Memori.cnf");
    ASSERT_TRUE(tmux_wait_until([&] { return program_pid() > 0; }));
    ASSERT_TRUE(tmux_wait_for(tmux, "Memorilux"));
    std::this_thread::sleep_for(milliseconds(300));  // reading the file by now
    Clock::time_point sent = Clock::now();
    if (c.ctrl_c)
      tmux_keys(tmux, {"C-c"});
    else
      kill(program_pid(), SIGTERM);
    EXPECT_TRUE(tmux_wait_until([&] { return ended(); }, milliseconds(5000)));
    EXPECT_LT(since(sent), AT_ONCE.count()) << c.name << " took " << since(sent) << " ms";
  }
}

// A record of a terabyte (sparse) takes the game's line at its end and costs
// nothing when leaving: the earlier bests are not read again then.
TEST_F(SlowDisk, AHugeSparseRecordCostsNothingWhenLeaving) {
  shell_output("mkdir -p " + shell_quote(tmux.folder + "/estado/memorilux") +
               " && truncate -s 1T " + shell_quote(record()));
  if (shell_output("stat -c %s " + shell_quote(record())) != "1099511627776\n")
    GTEST_SKIP() << "the test's folder takes no sparse file of 1 TB";
  start("ninguno", 0);
  play_a_game();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(tmux_wait_for(tmux, AGAIN, AT_ONCE));
  long left = leave_after_the_question();
  EXPECT_LT(left, AT_ONCE.count()) << "leaving took " << left << " ms";
  EXPECT_NE(pane_text().find("Partidas: 1."), std::string::npos);
  std::string tail = shell_output("tail -c 80 " + shell_quote(record()));
  EXPECT_EQ(tail.back(), '\n');
  EXPECT_NE(tail.find(",Baja,"), std::string::npos) << tail;
}

// Under a file-size limit (ulimit -f, systemd's LimitFSIZE) that the record
// is past already: the write fails as on a full disk, the game goes on to
// its summary, and the record is left as it was.
TEST_F(SlowDisk, AFileSizeLimitIsAFullDisk) {
  std::string earlier =
      "fecha,dificultad,longitud_inicial,jugadas,aciertos,"
      "longitud_maxima_acertada,total,edicion\n";
  while (earlier.size() < 2000) earlier += "2024-05-03T14:07:09+02:00,Baja,3,7,7,7,50,terminal\n";
  shell_output("mkdir -p " + shell_quote(tmux.folder + "/estado/memorilux"));
  std::ofstream(record(), std::ios::binary) << earlier;
  tmux_run(tmux, "(ulimit -f 1; exec \"$M\"); echo \"estado=$?\"");
  play_a_game();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(tmux_wait_for(tmux, AGAIN, AT_ONCE)) << pane_text();
  leave_after_the_question();
  std::string text = pane_text();
  EXPECT_NE(text.find("La partida no se guardó en el historial: no queda sitio en el disco para " +
                      record() + "."),
            std::string::npos)
      << text;
  EXPECT_EQ(read_file(record()), earlier);
}

}  // namespace
