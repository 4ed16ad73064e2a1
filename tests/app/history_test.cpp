// The record of games over whole runs of the program on the scripted device:
// what a finished game adds to it, what nothing adds to it, what the summary
// line says on leaving, and the game played to its end whatever stands in
// the record's place or happens to its disk, with nothing of the record lost.
#include "app/history.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/session_summary.h"
#include "app/settings.h"
#include "platform/scripted/scripted_device.h"
#include "support/app/app_fixture.h"
#include "support/app/session.h"
#include "support/common/child_process.h"
#include "support/common/ci.h"
#include "support/common/environment.h"
#include "support/common/folder_snapshot.h"
#include "support/common/temp_folder.h"
#include "toolkit/keyboard.h"

namespace {

using Keys = std::vector<int>;
const Keys ENTER = {KEY_ENTER}, YES = {'s'}, NO = {'n'}, LEAVE = {KEY_ESC, KEY_ENTER};

constexpr const char* HEADER =
    "fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,total,edicion";
// A game of the easiest level from the length 3, every answer right or every
// one wrong, as the record has it after the date.
constexpr const char* ALL_RIGHT_FIELDS = "Baja,3,7,7,7,50,terminal";
constexpr const char* ALL_WRONG_FIELDS = "Baja,3,7,0,0,-67,terminal";
const char* const SUMMARY_ALL_RIGHT =
    "Partidas: 1. Mejor total: 50 puntos. Número más largo acertado: 7 cifras.";

// An earlier record: a game of each level, Baja's best 42.
const char* const EARLIER =
    "fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,total,edicion\n"
    "2024-05-01T10:00:00+02:00,Baja,3,7,6,7,42,terminal\n"
    "2024-05-02T10:00:00+02:00,Media,5,10,6,8,44,ventana\n";

struct Played {
  bool ended;
  bool asked_again;  // the question after the results table came
  std::string summary;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class History : public AppTest {
 protected:
  TempFolder temp;
  ScopedVariable state{"XDG_STATE_HOME", (temp.path + "/estado").c_str()};
  ScopedVariable tz{"TZ", "<+0200>-2"};

  std::string folder() const { return temp.path + "/estado/memorilux"; }
  std::string record() const { return folder() + "/historial.csv"; }

  mode_t umask_before = umask(022);  // folders made here are the user's alone

  void SetUp() override {
    AppTest::SetUp();
    session_summary_reset();
    history_reset();
    history_set_edition(Edition::terminal);
    ASSERT_TRUE(std::setlocale(LC_ALL, "C.UTF-8"));
  }
  void TearDown() override {
    umask(umask_before);
    history_set_edition(Edition::terminal);
    std::setlocale(LC_ALL, "C");
  }

  void write_record(const std::string& bytes) {
    std::filesystem::create_directories(folder());
    write_file(record(), bytes);
  }

  // Runs the program with the configuration file given (null: the one
  // there): plays holds R (right), W (wrong) or A (abandon with Esc) for
  // each play over all games, replies the keys for each prompt that waits.
  Played play(const char* config, const std::string& plays, std::deque<Keys> replies) {
    if (config) write_file("Memori.cnf", config);
    std::size_t next_play = 0;
    bool asked_again = false;
    answer_plays(plays, &next_play);
    SessionResult run = run_whole_program({"memorilux"}, 0, [&] {
      asked_again = asked_again || row_trimmed(22).find("otra partida") != std::string::npos;
      if (replies.empty()) return false;
      for (int k : replies.front()) script_key(k);
      replies.pop_front();
      return true;
    });
    scripted_on_delay(nullptr);
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    print_session_summary(out);
    std::fclose(out);
    std::string summary(text, size);
    std::free(text);
    if (!summary.empty() && summary.back() == '\n') summary.pop_back();
    return Played{run.ended && replies.empty() && next_play == plays.size(), asked_again, summary};
  }

  Played play_one_game(const char* config = "Historial S\n") {
    return play(config, "RRRRRRR", {ENTER, ENTER, NO, LEAVE});
  }
};

// The date of a line: the local time with its offset, at the time of the game.
void expect_date_of_now(const std::string& line, time_t before, time_t after) {
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      line, m, std::regex(R"(^(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)\+02:00,)")))
      << line;
  std::tm fields{};
  fields.tm_year = std::stoi(m[1]) - 1900;
  fields.tm_mon = std::stoi(m[2]) - 1;
  fields.tm_mday = std::stoi(m[3]);
  fields.tm_hour = std::stoi(m[4]);
  fields.tm_min = std::stoi(m[5]);
  fields.tm_sec = std::stoi(m[6]);
  time_t instant = timegm(&fields) - 2 * 3600;
  EXPECT_GE(instant, before) << line;
  EXPECT_LE(instant, after) << line;
}

std::string fields_after_date(const std::string& line) {
  return line.substr(line.find(',') + 1);
}

}  // namespace

TEST_F(History, AFinishedGameAddsOneLineWithItsFields) {
  time_t before = std::time(nullptr);
  Played run = play_one_game();
  time_t after = std::time(nullptr);
  ASSERT_TRUE(run.ended);
  EXPECT_TRUE(run.asked_again);
  std::vector<std::string> lines = lines_of(read_file(record()));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], HEADER);
  expect_date_of_now(lines[1], before, after);
  EXPECT_EQ(fields_after_date(lines[1]), ALL_RIGHT_FIELDS);
  EXPECT_EQ(run.summary, SUMMARY_ALL_RIGHT);

  // Two more games in one run, the second all wrong, in the window.
  history_reset();
  history_set_edition(Edition::window);
  run = play("Historial S\n", "RRRRRRRWWWWWWW", {ENTER, ENTER, YES, ENTER, NO, LEAVE});
  ASSERT_TRUE(run.ended);
  lines = lines_of(read_file(record()));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(fields_after_date(lines[2]), "Baja,3,7,7,7,50,ventana");
  EXPECT_EQ(fields_after_date(lines[3]), "Baja,3,7,0,0,-67,ventana");
}

TEST_F(History, OtherLevelsAndLengthsAreRecordedAsPlayed) {
  // Alta from the length 12, every answer right: 12 plays of 57 points.
  Played run = play("Historial S\nDificultad Alta\n", "RRRRRRRRRRRR",
                    {ENTER, {KEY_END, KEY_ENTER}, NO, LEAVE});
  ASSERT_TRUE(run.ended);
  std::vector<std::string> lines = lines_of(read_file(record()));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(fields_after_date(lines[1]), "Alta,12,12,12,12,684,terminal");
}

TEST_F(History, NothingIsAddedOrMadeWithoutAFinishedGameOrWithTheSwitchOff) {
  struct Case {
    const char* what;
    const char* config;
    const char* plays;
    std::deque<Keys> replies;
  } cases[] = {
      {"an abandoned game", "Historial S\n", "RA", {ENTER, ENTER, YES, LEAVE}},
      {"no game", "Historial S\n", "", {LEAVE}},
      {"the switch off", "Historial N\n", "RRRRRRR", {ENTER, ENTER, NO, LEAVE}},
      {"the switch left off", "Sonido N\n", "RRRRRRR", {ENTER, ENTER, NO, LEAVE}},
      {"a value that isn't s", "Historial no\n", "RRRRRRR", {ENTER, ENTER, NO, LEAVE}},
      {"the keyword alone", "Historial\n", "RRRRRRR", {ENTER, ENTER, NO, LEAVE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session_summary_reset();
    Played run = play(c.config, c.plays, c.replies);
    ASSERT_TRUE(run.ended);
    EXPECT_FALSE(std::filesystem::exists(temp.path + "/estado"));
    EXPECT_EQ(run.summary.find("historial"), std::string::npos) << run.summary;
  }
}

TEST_F(History, ASessionThatBeatsTheBestOfItsLevelSaysSo) {
  struct Case {
    const char* earlier;
    std::string plays;
    std::deque<Keys> replies;
    const char* added;  // to the summary line
  } cases[] = {
      {EARLIER,
       "RRRRRRR",
       {ENTER, ENTER, NO, LEAVE},
       " Nuevo récord en Baja: 50 puntos (antes, 42)."},
      {EARLIER,
       "WWWWWWWRRRRRRR",
       {ENTER, ENTER, YES, ENTER, NO, LEAVE},
       " Nuevo récord en Baja: 50 puntos (antes, 42)."},
      {"2024-05-01T10:00:00+02:00,Baja,7,7,7,7,60,terminal\n",
       "RRRRRRR",
       {ENTER, ENTER, NO, LEAVE},
       ""},
      {"2024-05-01T10:00:00+02:00,Baja,3,7,7,7,50,terminal\n",
       "RRRRRRR",
       {ENTER, ENTER, NO, LEAVE},
       ""},
      {"2024-05-02T10:00:00+02:00,Media,5,10,0,0,-100,ventana\n",
       "RRRRRRR",
       {ENTER, ENTER, NO, LEAVE},
       ""},
      {"basura\n2024-05-01T10:00:00+02:00,Baja,3,7,0,0,-67,terminal\n",
       "RRRRRRR",
       {ENTER, ENTER, NO, LEAVE},
       " Nuevo récord en Baja: 50 puntos (antes, -67)."},
      {nullptr, "RRRRRRR", {ENTER, ENTER, NO, LEAVE}, ""},
      // From the length 1: right, right, then wrong at 3, 2 and 1 twice, then
      // right: 0 + 1 - 5 - 7 - 11 - 11 + 0 = -33, and one better than -34.
      {"2024-05-01T10:00:00+02:00,Baja,1,7,0,0,-34,terminal\n",
       "RRWWWWR",
       {ENTER, {KEY_HOME, KEY_ENTER}, NO, LEAVE},
       " Nuevo récord en Baja: -33 puntos (antes, -34)."},
      // 2 + 3 + 5 - 1 - 2 - 3 - 5: one point, counted as one.
      {"2024-05-01T10:00:00+02:00,Baja,3,7,0,0,-5,terminal\n",
       "RRRWWWW",
       {ENTER, ENTER, NO, LEAVE},
       " Nuevo récord en Baja: -1 punto (antes, -5)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plays + " after " + (c.earlier ? c.earlier : "nothing"));
    std::filesystem::remove_all(temp.path + "/estado");
    if (c.earlier) write_record(c.earlier);
    session_summary_reset();
    history_reset();
    Played run = play("Historial S\n", c.plays, c.replies);
    ASSERT_TRUE(run.ended);
    std::string line = run.summary.substr(0, run.summary.find(" cifras.") + 8);
    EXPECT_EQ(run.summary.substr(line.size()), c.added);
  }
}

// A record whose last line was cut, with lines that are no game: all of it
// stays, and the new line starts on a line of its own.
TEST_F(History, ACutLastLineAndGarbageStayAndTheNewLineStartsOnItsOwn) {
  const std::string earlier =
      std::string(EARLIER) + "basura\x1b[2J\n\n2024-05-03T10:00:00+02:00,Ba";
  write_record(earlier);
  Played run = play_one_game();
  ASSERT_TRUE(run.ended);
  EXPECT_TRUE(run.asked_again);
  std::string after = read_file(record());
  ASSERT_EQ(after.compare(0, earlier.size(), earlier), 0) << after;
  std::vector<std::string> added = lines_of(after.substr(earlier.size()));
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0], "");
  EXPECT_EQ(fields_after_date(added[1]), ALL_RIGHT_FIELDS);
  EXPECT_EQ(run.summary,
            std::string(SUMMARY_ALL_RIGHT) + " Nuevo récord en Baja: 50 puntos (antes, 42).");
}

// What stands in the record's place is left as it is, the game is played to
// its end, and the summary line says in one sentence why it was not saved.
TEST_F(History, AFifoOrAFolderInTheRecordsPlaceStopsNothing) {
  std::filesystem::create_directories(folder());
  ASSERT_EQ(mkfifo(record().c_str(), 0600), 0);
  Played run = play_one_game();
  ASSERT_TRUE(run.ended);
  EXPECT_TRUE(run.asked_again);
  EXPECT_EQ(run.summary, std::string(SUMMARY_ALL_RIGHT) +
                             " La partida no se guardó en el historial: " + record() +
                             " no es un fichero normal.");
  struct stat st {};
  ASSERT_EQ(stat(record().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  std::filesystem::remove(record());
  std::filesystem::create_directories(record() + "/dentro");
  session_summary_reset();
  history_reset();
  run = play("Historial S\n", "RRRRRRRWWWWWWW", {ENTER, ENTER, YES, ENTER, NO, LEAVE});
  ASSERT_TRUE(run.ended);
  EXPECT_NE(run.summary.find(" Las partidas no se guardaron en el historial: " + record() +
                             " no es un fichero normal."),
            std::string::npos)
      << run.summary;
  EXPECT_TRUE(std::filesystem::is_directory(record() + "/dentro"));
}

// Faults only a child process can make: a disk of its own that is full or
// read-only, and a record the player has no right to write (root gives up
// its rights for nobody's first, since it may write anything). Each case
// writes its own configuration file before any right is given up.
TEST_F(History, AFullOrReadOnlyDiskOrNoRightsStopNothingAndLoseNothing) {
  chmod(temp.path.c_str(), 0755);
  std::filesystem::create_directories(temp.path + "/estado");
  const std::string mount = temp.path + "/estado";
  struct Case {
    const char* what;
    bool mounted;
    const char* reason;  // after the record's name
  } cases[] = {
      {"full", true, "no queda sitio en el disco para "},
      {"read-only", true, "el disco de "},
      {"rights", false, "no hay permiso para escribir en "},
  };
  // On the full disk the record fills its page, so that not a byte more fits.
  const std::string page_full = EARLIER + std::string(4096 - std::strlen(EARLIER) - 1, 'x') + "\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string kind = c.what;
    const std::string earlier = kind == "full" ? page_full : EARLIER;
    ChildResult child = run_in_child([&]() -> std::string {
      if (c.mounted && !mount_private_tmpfs(mount, 64 * 1024)) return "skip";
      write_record(earlier);
      write_file("Memori.cnf", "Historial S\n");
      chmod(folder().c_str(), 0755);
      chmod(record().c_str(), kind == "rights" ? 0444 : 0644);
      if (kind == "full" && !fill_file_system(mount)) return "not filled";
      if (kind == "read-only" && !remount_read_only(mount)) return "not read-only";
      if (kind == "rights") {
        for (const std::string& place : {mount, folder(), record()})
          if (!give_to_ordinary_user(place)) return "not given";
        if (!become_ordinary_user()) return "still root";
      }
      Played run = play_one_game();
      return std::string(run.ended && run.asked_again ? "played" : "not played") + "|" +
             run.summary + "|" + read_file(record());
    });
    std::filesystem::remove_all(folder());
    std::filesystem::remove("Memori.cnf");
    ASSERT_TRUE(child.finished) << child.answer;
    if (child.answer == "skip") {
      if (running_in_ci()) ADD_FAILURE() << "no private tmpfs can be mounted under CI=true";
      std::cout << "no private tmpfs can be mounted here: " << c.what << " not tried\n";
      continue;
    }
    std::string message = c.reason + record();
    if (kind == "read-only") message += " es de solo lectura";
    EXPECT_EQ(child.answer, std::string("played|") + SUMMARY_ALL_RIGHT +
                                " La partida no se guardó en el historial: " + message + ".|" +
                                earlier);
  }
}

// Two programs finishing games at the same moment, many times over: one
// header, every line whole, none lost.
TEST_F(History, TwoProgramsFinishingGamesAtOnceKeepEveryLineWhole) {
  constexpr int GAMES = 30;
  std::string plays;
  std::deque<Keys> replies = {ENTER, ENTER};
  for (int g = 0; g < GAMES; ++g) {
    plays += "RRRRRRR";
    replies.push_back(g + 1 < GAMES ? YES : NO);
    if (g + 1 < GAMES) replies.push_back(ENTER);
  }
  replies.push_back(LEAVE);
  write_file("Memori.cnf", "Historial S\n");
  EXPECT_TRUE(run_children_at_once(2, [&](int p) {
    if (p == 1) history_set_edition(Edition::window);
    Played run = play(nullptr, plays, replies);
    return run.ended && run.summary.find("historial") == std::string::npos;
  }));
  std::vector<std::string> lines = lines_of(read_file(record()));
  ASSERT_EQ(lines.size(), 1u + 2 * GAMES);
  EXPECT_EQ(lines[0], HEADER);
  int terminal = 0, window = 0;
  const std::regex date(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\+02:00,)");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_TRUE(std::regex_search(lines[i], date)) << lines[i];
    std::string fields = fields_after_date(lines[i]);
    terminal += fields == ALL_RIGHT_FIELDS;
    window += fields == "Baja,3,7,7,7,50,ventana";
  }
  EXPECT_EQ(terminal, GAMES);
  EXPECT_EQ(window, GAMES);
}

// Places others could choose the file in: each is refused, the game is played
// to its end, the summary line names the place and why, and nothing changes.
TEST_F(History, AHostilePlaceIsRefusedAndTheSummarySaysWhy) {
  chmod(temp.path.c_str(), 0755);
  const std::string others_file = temp.path + "/perfil";
  const std::string home = temp.path + "/casa";
  struct Case {
    const char* what;
    bool needs_root;
    std::function<void()> make;
    std::function<std::string()> reason;
  } cases[] = {
      {"a linked record", false,
       [&] {
         std::filesystem::create_directories(folder());
         write_file(others_file, "export PATH\n");
         std::filesystem::create_symlink(others_file, record());
       },
       [&] { return record() + " es un enlace simbólico, y el historial no sigue enlaces"; }},
      {"a hard link", false,
       [&] {
         std::filesystem::create_directories(folder());
         write_file(others_file, "export PATH\n");
         ASSERT_EQ(link(others_file.c_str(), record().c_str()), 0);
       },
       [&] { return record() + " tiene más de un nombre (enlaces duros)"; }},
      {"a record folder others may write", false,
       [&] {
         std::filesystem::create_directories(folder());
         chmod(folder().c_str(), 0777);
       },
       [&] { return "otros usuarios pueden escribir en " + folder(); }},
      {"the state folder of another user", true,
       [&] {
         std::filesystem::create_directories(folder());
         ASSERT_TRUE(give_to_ordinary_user(temp.path + "/estado"));
       },
       [&] { return temp.path + "/estado es de otro usuario"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_root && geteuid() != 0) {
      const char* ci = std::getenv("CI");
      if (ci && std::strcmp(ci, "true") == 0) ADD_FAILURE() << "needs root: " << c.what;
      std::cout << "needs root to give a folder to another user: " << c.what << " not tried\n";
      continue;
    }
    std::filesystem::remove_all(temp.path + "/estado");
    std::filesystem::remove_all(others_file);
    session_summary_reset();
    history_reset();
    write_file("Memori.cnf", "Historial S\n");
    c.make();
    FolderSnapshot before = snapshot_folder(temp.path);
    Played run = play_one_game(nullptr);
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.asked_again);
    EXPECT_EQ(run.summary, std::string(SUMMARY_ALL_RIGHT) +
                               " La partida no se guardó en el historial: " + c.reason() + ".");
    EXPECT_EQ(snapshot_changes(before, snapshot_folder(temp.path)), "");
  }
}

// Root with a user's environment (sudo -E): no folder is made in the user's
// home, and the summary says whose it is.
TEST_F(History, RootMakesNoFolderInTheHomeOfAnotherUser) {
  if (geteuid() != 0) {
    const char* ci = std::getenv("CI");
    if (ci && std::strcmp(ci, "true") == 0) FAIL() << "needs root";
    GTEST_SKIP() << "needs root to give a home to another user";
  }
  chmod(temp.path.c_str(), 0755);
  const std::string home = temp.path + "/casa";
  std::filesystem::create_directories(home);
  ASSERT_TRUE(give_to_ordinary_user(home));
  ScopedVariable no_state("XDG_STATE_HOME", nullptr);
  ScopedVariable users_home("HOME", home.c_str());
  write_file("Memori.cnf", "Historial S\n");
  FolderSnapshot before = snapshot_folder(temp.path);
  Played run = play_one_game(nullptr);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.summary, std::string(SUMMARY_ALL_RIGHT) +
                             " La partida no se guardó en el historial: " + home +
                             " es de otro usuario.");
  EXPECT_EQ(snapshot_changes(before, snapshot_folder(temp.path)), "");
}

// A clock whose time no line of the record holds: a zone a whole day from
// UTC. The line is not written (it would never read back), and the summary
// says the clock is wrong.
TEST_F(History, AClockTheRecordCantHoldIsRefusedAndTheSummarySaysSo) {
  ScopedVariable zone("TZ", "<+24>-24");
  Played run = play_one_game();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.summary, std::string(SUMMARY_ALL_RIGHT) +
                             " La partida no se guardó en el historial: el reloj del sistema no "
                             "tiene una fecha válida.");
  EXPECT_FALSE(std::filesystem::exists(temp.path + "/estado"));
}

// The state folder as the user wrote it: a path too long for the system is
// said to be so, and a control character in it is shown, never printed, so
// the summary stays one line.
TEST_F(History, AStateFolderTooLongOrWithAControlCharacterKeepsTheLineWhole) {
  for (std::size_t length : {4072u, 5000u}) {
    SCOPED_TRACE(length);
    ScopedVariable state("XDG_STATE_HOME", ("/" + std::string(length - 1, 'e')).c_str());
    session_summary_reset();
    history_reset();
    Played run = play_one_game();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.summary, std::string(SUMMARY_ALL_RIGHT) +
                               " La partida no se guardó en el historial: la ruta del historial "
                               "es más larga de lo que admite el sistema.");
  }
  const std::string odd = temp.path + "/es\ntado\x1b[2J";
  ScopedVariable state("XDG_STATE_HOME", odd.c_str());
  std::filesystem::create_directories(odd + "/memorilux");
  ASSERT_EQ(mkfifo((odd + "/memorilux/historial.csv").c_str(), 0600), 0);
  session_summary_reset();
  history_reset();
  Played run = play_one_game();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.summary, std::string(SUMMARY_ALL_RIGHT) +
                             " La partida no se guardó en el historial: " + temp.path +
                             "/es\\ntado\\x1b[2J/memorilux/historial.csv no es un fichero normal.");
}

// Faults of the system a child process makes: a file system without locks,
// and a file-size limit (ulimit -f) that leaves room for part of the line,
// whose signal ends a program that doesn't ignore it. The game goes on, the
// record is as it was, and the summary says why.
TEST_F(History, NoLocksOrAFileSizeLimitStopNothingAndLeaveTheRecordWhole) {
  struct Case {
    const char* what;
    const char* reason;  // before the record's name
    const char* after;   // after it
  } cases[] = {
      {"no locks", "el disco de ", " no admite bloqueos de ficheros"},
      {"a file-size limit", "no queda sitio en el disco para ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string kind = c.what;
    write_record(EARLIER);
    ChildResult child = run_in_child([&]() -> std::string {
      if (kind == "no locks" && !fail_system_call(SYS_flock, ENOLCK)) return "no filter";
      if (kind == "a file-size limit") {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit size{std::strlen(EARLIER) + 10, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &size) != 0) return "no limit";
      }
      Played run = play_one_game();
      return std::string(run.ended && run.asked_again ? "played" : "not played") + "|" +
             run.summary;
    });
    ASSERT_TRUE(child.finished) << child.answer;
    EXPECT_EQ(child.answer, std::string("played|") + SUMMARY_ALL_RIGHT +
                                " La partida no se guardó en el historial: " + c.reason + record() +
                                c.after + ".");
    EXPECT_EQ(read_file(record()), EARLIER);
  }
}
