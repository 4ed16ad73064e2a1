/*
 * Times two things: the program's history commands on a large made-up record, and the wait for the
 * results table in games played through a terminal. The first writes the record into a temporary
 * folder and runs the program as a child process; the second drives a session by keys, waiting for
 * known texts before it types on. Both check what the program produced as well as the time, and
 * report a problem in the result's failure text, which has to be read before the times are used.
 */
#include "bench/history_bench.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "bench/pty_process.h"
#include "bench/scenarios.h"

namespace {

constexpr double NS_PER_MS = 1e6;
constexpr int WAIT_MS = 5000;
constexpr int EXIT_WAIT_MS = 5000;
constexpr int PLAYS = 7;  // at Baja, the default level

constexpr const char* HEADER =
    "fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,total,edicion\n";
constexpr const char* LEVELS[] = {"Baja", "Media", "Alta"};
constexpr int SIZES[] = {7, 10, 12};
constexpr int MOST_POINTS[] = {11, 30, 57};  // a play's, at each level's longest number
constexpr const char* EDITIONS[] = {"terminal", "ventana"};
constexpr int GAMES_PER_DAY = 40;

// What the screen shows (UTF-8).
constexpr const char* BAR_HELP = "IZQUIERDA, DERECHA: mueve";
constexpr const char* CHOOSER_HELP = "ARRIBA: +1. ABAJO: -1.";
constexpr const char* ANSWER_PROMPT = "Escribe el número";
constexpr const char* TABLE_TITLE = "Resultado de la partida";
constexpr const char* AGAIN_QUESTION = "¿Quieres jugar otra partida?";
constexpr const char* EXIT_QUESTION = "¿Quieres terminar el programa?";

// A made-up record: games spread over the days, every field in range,
// with a few lines that are no game.
std::string made_up_record(int games) {
  std::string text = HEADER;
  uint32_t seed = 12345;
  auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat quickly, so the lowest 8 are dropped. The fixed seed
    // gives the same sequence of draws on every run.
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  };
  char line[128];
  for (int i = 0; i < games; ++i) {
    int day = i / GAMES_PER_DAY;
    int level = next(3), plays = SIZES[level];
    int right = next(plays + 1);
    // The longest right number is 0 exactly when nothing was right; otherwise it is 1 to plays, as
    // a level's plays and its longest number are equal.
    int longest = right == 0 ? 0 : 1 + next(plays);
    // At Baja this is 7 * 11 = 77, and next(155) - 77 then gives a total from -77 to 77.
    int most = plays * MOST_POINTS[level];
    // Months of 28 days and years of 336 keep every date valid. With i = 99999 the day is 2499,
    // which gives 2022-06-08.
    std::snprintf(line, sizeof line, "%04d-%02d-%02dT%02d:%02d:00+01:00,%s,%d,%d,%d,%d,%d,%s\n",
                  2015 + day / 336, 1 + day / 28 % 12, 1 + day % 28, 8 + i % 12, i % 60,
                  LEVELS[level], 1 + next(plays), plays, right, longest, next(2 * most + 1) - most,
                  EDITIONS[next(2)]);
    text += line;
    // The + 1 keeps the divisor above zero for fewer than 10 games. A record of 100000 games gets
    // 10 such lines, which the report and the export must leave out of their counts.
    if (i % (games / 10 + 1) == 0) text += "una línea cambiada a mano\n";
  }
  return text;
}

// Runs the program with one argument, its standard output in a file; the
// wall time in milliseconds, or -1 when it failed.
double run_once(const std::string& program, const char* argument, const std::string& folder,
                const std::string& output) {
  std::string state = "XDG_STATE_HOME=" + folder + "/estado";
  std::string home = "HOME=" + folder;
  char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument), nullptr};
  // The child sees only these variables, so that it looks for the record under folder and not in
  // the user's own home.
  char* const envp[] = {const_cast<char*>("LANG=C.UTF-8"), const_cast<char*>(state.c_str()),
                        const_cast<char*>(home.c_str()), const_cast<char*>("PATH=/usr/bin:/bin"),
                        nullptr};
  uint64_t start = monotonic_ns();
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // The lines skipped are said on standard error, which goes nowhere.
    int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int nothing = open("/dev/null", O_RDWR);
    // _exit leaves without flushing stdio buffers copied from the parent, and a status other than
    // 0 makes the parent return -1.
    if (fd < 0 || nothing < 0 || dup2(fd, 1) < 0 || dup2(nothing, 0) < 0 || dup2(nothing, 2) < 0)
      _exit(126);
    execve(argv[0], argv, envp);
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  uint64_t end = monotonic_ns();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(end - start) / NS_PER_MS;
}

// A file that can't be opened reads as empty, so lines_of gives 0 for it.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Plays one game to its question, noting when the table and the question came.
bool play_game(Session& s, TableRuns& result) {
  session_keys(s, "\r");  // the first length as offered
  for (int play = 0; play < PLAYS; ++play) {
    std::string number;
    // The test stores the number it finds, so number holds it once the wait succeeds and can be
    // typed back after the screen has hidden it.
    bool ok = session_wait(
        s, [&](const VtScreen& v) { return !(number = number_on_screen(v)).empty(); },
        "a number in its window", WAIT_MS);
    ok = ok && session_wait(
                   s, [](const VtScreen& v) { return number_on_screen(v).empty(); },
                   "the number hidden again", WAIT_MS);
    ok = ok && session_wait_text(s, ANSWER_PROMPT, WAIT_MS);
    if (!ok) return false;
    // Read before the keys go out, so the time includes sending them. Only the last play is
    // measured, and both of its times start here.
    uint64_t sent = monotonic_ns();
    session_keys(s, number + "\r");
    if (play + 1 < PLAYS) continue;
    uint64_t table = 0, question = 0;
    ok = session_wait(
        s, [](const VtScreen& v) { return screen_has_text(v, TABLE_TITLE); }, "the results table",
        WAIT_MS, &table);
    ok = ok && session_wait(
                   s, [](const VtScreen& v) { return screen_has_text(v, AGAIN_QUESTION); },
                   "the question after the table", WAIT_MS, &question);
    if (!ok) return false;
    result.table_ms.push_back(static_cast<double>(table - sent) / NS_PER_MS);
    result.question_ms.push_back(static_cast<double>(question - sent) / NS_PER_MS);
  }
  return true;
}

long lines_of(const std::string& path) {
  std::string text = read_all(path);
  long n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

}  // namespace

HistoryRuns measure_history_report(const BenchSetup& program, int games, int runs) {
  HistoryRuns result;
  // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X's.
  char pattern[] = "/tmp/memorilux-bench-record-XXXXXX";
  if (!mkdtemp(pattern)) {
    result.failure = "cannot make a temporary directory";
    return result;
  }
  std::string folder = pattern;
  std::error_code error;
  std::filesystem::create_directories(folder + "/estado/memorilux", error);
  // The temporary stream closes at the end of this statement, so the file is written out before
  // the program first runs.
  std::ofstream(folder + "/estado/memorilux/historial.csv", std::ios::binary)
      << made_up_record(games);
  std::string output = folder + "/salida";
  char* resolved = realpath(program.program.c_str(), nullptr);
  std::string path = resolved ? resolved : program.program;
  std::free(resolved);
  const std::string expected_title = "Historial: " + std::to_string(games) + " partidas.\n";
  for (int i = 0; i < runs && result.failure.empty(); ++i) {
    double report = run_once(path, "--historial", folder, output);
    if (report < 0 || read_all(output).rfind(expected_title, 0) != 0)
      result.failure = "--historial did not report the record";
    result.report_ms.push_back(report);
    double exported = run_once(path, "--historial=csv", folder, output);
    if (exported < 0 || lines_of(output) != games + 1)
      result.failure = "--historial=csv did not export every game";
    result.export_ms.push_back(exported);
  }
  std::filesystem::remove_all(folder, error);
  return result;
}

TableRuns measure_results_table(const BenchSetup& program, bool record, int games) {
  TableRuns result;
  auto s = std::make_unique<Session>();
  // Each later step runs only while ok holds, so a failure skips to the end, where the session is
  // closed all the same.
  bool ok = session_start(*s, program, record ? "Historial S\n" : "* sin historial\n") &&
            session_wait_text(*s, BAR_HELP, WAIT_MS);
  if (ok) session_keys(*s, "J");
  ok = ok && session_wait_text(*s, CHOOSER_HELP, WAIT_MS);
  for (int game = 0; ok && game < games; ++game) {
    if (game > 0) {
      session_keys(*s, "s");  // yes to another game
      ok = session_wait_text(*s, CHOOSER_HELP, WAIT_MS);
    }
    ok = ok && play_game(*s, result);
  }
  if (ok) {
    session_keys(*s, "n");
    ok = session_wait_text(*s, BAR_HELP, WAIT_MS);
  }
  if (ok) {
    session_keys(*s, "S");
    ok = session_wait_text(*s, EXIT_QUESTION, WAIT_MS);
  }
  if (ok) {
    session_keys(*s, "s");
    // The program has to end before its record is counted. With the switch off no file is
    // expected, and a missing one counts as 0 lines; with it on, the header adds one line to the
    // games.
    pty_finish(s->process, EXIT_WAIT_MS);
    long lines = lines_of(s->directory + "/.local/state/memorilux/historial.csv");
    if (record && lines != games + 1) s->failure = "the record did not get a line for each game";
    if (!record && lines != 0) s->failure = "a record was written with the switch off";
  }
  result.failure = s->failure;
  session_end(*s);
  return result;
}
