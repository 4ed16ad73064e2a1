/*
 * Drives the program through its screens with keys, recognises each screen by its text, and takes
 * the times, CPU use, bytes and memory that the report judges. measure_waiting_states keeps one
 * session per run, state and program open at once, watches them through a shared idle window, then
 * sends each its key and compares the bytes with least_update. measure_startup and measure_session
 * run one session at a time. In all of them a step goes ahead only if the earlier ones succeeded,
 * and the session's failure text is copied into the result before the session is ended.
 */
#include "bench/scenarios.h"

#include <poll.h>

#include <cctype>
#include <memory>

#include "bench/least_update.h"

namespace {

// Key bytes as a terminal in normal cursor mode sends them.
constexpr const char* ENTER = "\r";
constexpr const char* ESC = "\x1b";
constexpr const char* UP = "\x1b[A";
constexpr const char* DOWN = "\x1b[B";
constexpr const char* RIGHT = "\x1b[C";

// What the screen shows in each state (UTF-8).
constexpr const char* BAR_HELP = "IZQUIERDA, DERECHA: mueve";
constexpr const char* LIST_HELP = "ARRIBA, ABAJO: mueve";
constexpr const char* CHOOSER_HELP = "ARRIBA: +1. ABAJO: -1.";
constexpr const char* EDITOR_HELP = "F5: borra";
constexpr const char* ANSWER_PROMPT = "Escribe el número";
constexpr const char* SPACE_NOTICE = "Pulsa ESPACIO para continuar";
constexpr const char* KEY_NOTICE = "Pulsa una tecla para continuar";
constexpr const char* AGAIN_QUESTION = "¿Quieres jugar otra partida?";
constexpr const char* EXIT_QUESTION = "¿Quieres terminar el programa?";
constexpr const char* TITLE = "Memorilux   [ v 2.1 ]";
constexpr const char* BAR_ITEMS[] = {"Salida", "Explica", "Juego", "Opciones"};

// Configuration files of the scripts: one with a line the program rejects
// (its notice waits for Space), one for games of ten plays.
constexpr const char* BAD_LINE_CONFIG = "Volumen 3\n";
constexpr const char* TEN_PLAYS_CONFIG = "Dificultad Media\n";
constexpr int PLAYS_PER_GAME = 10;
constexpr int GAMES = 2;

// The number's window: the double frame's corner, and the row of the number.
constexpr int WINDOW_TOP = 8, WINDOW_LEFT = 28, WINDOW_RIGHT = 52, NUMBER_ROW = 11;

constexpr int WAIT_MS = 5000;
// A screen counts as settled after this long without output; the maximum bounds the wait for a
// program that keeps writing.
constexpr int SETTLE_QUIET_MS = 300, SETTLE_MAX_MS = 3000;
constexpr int KEY_QUIET_MS = 250;
constexpr int EXIT_WAIT_MS = 5000;
constexpr double NS_PER_MS = 1e6;

// Sends a step's keys, then waits for its text before going on, so no key reaches a screen that
// isn't ready for it. Empty or null keys only wait; a null wait_for goes straight to the next
// step. Stops at the first text that doesn't appear in time.
bool follow_route(Session& s, const std::vector<RouteStep>& route) {
  for (const RouteStep& step : route) {
    if (step.keys && *step.keys) session_keys(s, step.keys);
    if (step.wait_for && !session_wait_text(s, step.wait_for, WAIT_MS)) return false;
  }
  return true;
}

// Asks for the title, every item and all four corners of the box, so that a half-drawn bar doesn't
// end the start-up time too early.
bool menu_bar_shown(const VtScreen& screen) {
  if (vt_row_text(screen, 0).find(TITLE) == std::string::npos) return false;
  std::string bar = vt_row_text(screen, 2);
  for (const char* item : BAR_ITEMS)
    if (bar.find(item) == std::string::npos) return false;
  int right = screen.cols - 1;
  return vt_cell(screen, 1, 0).ch == U'┌' && vt_cell(screen, 1, right).ch == U'┐' &&
         vt_cell(screen, 3, 0).ch == U'└' && vt_cell(screen, 3, right).ch == U'┘';
}

bool number_shown(const VtScreen& screen) {
  return !number_on_screen(screen).empty();
}

// Recognises a redraw by a clear-screen sequence, by cursor home followed at once by erase, or by
// sheer size: 25 × 80 = 2000 bytes or more, one for each cell.
bool looks_like_full_redraw(const std::string& output) {
  return output.find("\x1b[2J") != std::string::npos ||
         output.find("\x1b[H\x1b[J") != std::string::npos ||
         output.size() >= static_cast<size_t>(PTY_ROWS * PTY_COLS);
}

// Bytes at the end of the output that only change the pen (SGR, character set
// selection) after the last cell has been written: a reset nothing needs.
size_t trailing_pen_changes(const std::string& output) {
  // Walks back from the end, one sequence at a time. For "5", ESC ( B, ESC [ 0;39m, 11 bytes long,
  // end goes from 11 to 4 over the colour sequence, then to 1 over the character set, and the
  // result is 10.
  size_t end = output.size();
  for (;;) {
    if (end >= 3 && output.compare(end - 3, 3, "\x1b(B") == 0) {
      end -= 3;
      continue;
    }
    if (end < 3 || output[end - 1] != 'm') break;
    size_t start = end - 1;
    while (start > 0 && (std::isdigit(static_cast<unsigned char>(output[start - 1])) ||
                         output[start - 1] == ';'))
      --start;
    // An 'm' without ESC [ and parameters before it is ordinary text, or ends some other sequence,
    // so the walk stops there.
    if (start < 2 || output[start - 1] != '[' || output[start - 2] != '\x1b') break;
    end = start - 2;
  }
  return output.size() - end;
}

// One session held in one waiting state, with its readings from the start of the idle window.
// program and state say where its run goes in the result.
struct Probe {
  size_t program, state;
  Session session;
  int64_t cpu_start;
  uint64_t wall_start, bytes_start;
  StateRun run;
};

// Keeps every probe's output flowing for the idle window.
void drain_for(std::vector<std::unique_ptr<Probe>>& probes, int seconds) {
  uint64_t end = monotonic_ns() + static_cast<uint64_t>(seconds) * 1000000000ull;
  std::vector<pollfd> fds;
  while (monotonic_ns() < end) {
    // Rebuilt in step with probes, so fds[i] always belongs to probes[i]. A program that never
    // started has descriptor -1, which poll skips with no events, and so keeps its place.
    fds.clear();
    for (auto& p : probes) fds.push_back({p->session.process.master, POLLIN, 0});
    // Rounded up: with 0.4 ms left, a timeout of 0 would make the loop spin until the end.
    int left_ms = static_cast<int>((end - monotonic_ns()) / 1000000) + 1;
    if (poll(fds.data(), fds.size(), left_ms) <= 0) continue;
    for (size_t i = 0; i < probes.size(); ++i)
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) session_pump(probes[i]->session, 0);
  }
}

void measure_key(Probe& p, const WaitingState& state) {
  if (!state.key || !p.session.failure.empty()) return;
  // The screen, the pending wrap and the emptied output buffer must all precede the key:
  // least_update starts from this state, and only bytes that answer the key may be counted.
  VtScreen before = vt_screen(*p.session.terminal);
  bool wrap_pending = vt_wrap_pending(*p.session.terminal);
  p.session.output.clear();
  session_keys(p.session, state.key);
  session_settle(p.session, KEY_QUIET_MS, SETTLE_MAX_MS);
  LeastUpdate least = least_update(before, wrap_pending, vt_screen(*p.session.terminal));
  p.run.key_bytes = p.session.output.size();
  p.run.key_output = p.session.output;
  p.run.least_bytes = least.bytes;
  p.run.changed_cells = least.changed_cells;
  p.run.full_redraw = looks_like_full_redraw(p.session.output);
  p.run.trailing_reset = trailing_pen_changes(p.session.output);
  // With no changed cell there is nothing to compare the bytes with, so the run is marked as
  // failed.
  if (least.changed_cells == 0) p.run.failure = "the key changed nothing on the screen";
}

}  // namespace

// The frame's corner tells whether the window is open; without it the result is empty, which
// number_shown takes as hidden. Inside the frame only digits are kept, so "4 7 1" reads as "471".
std::string number_on_screen(const VtScreen& screen) {
  if (vt_cell(screen, WINDOW_TOP, WINDOW_LEFT).ch != U'╔') return "";
  std::string digits;
  for (int c = WINDOW_LEFT + 1; c < WINDOW_RIGHT; ++c) {
    char32_t ch = vt_cell(screen, NUMBER_ROW, c).ch;
    if (ch >= U'0' && ch <= U'9') digits += static_cast<char>(ch);
  }
  return digits;
}

// The order here is the state index used in the measurements and in the report. A null key leaves
// out the keystroke measurement, and a final 0 means no byte limit beyond the ratio.
const std::vector<WaitingState>& waiting_states() {
  static const std::vector<WaitingState> STATES = {
      {"main menu bar", "", {{"", BAR_HELP}}, RIGHT, "Right in the main bar", 250},
      {"length chooser", "", {{"", BAR_HELP}, {ENTER, CHOOSER_HELP}}, UP, "Up in the chooser", 0},
      {"answer field",
       "",
       {{"", BAR_HELP}, {ENTER, CHOOSER_HELP}, {ENTER, ANSWER_PROMPT}, {"", EDITOR_HELP}},
       "1",
       "a digit typed in the answer field",
       100},
      {"Space notice", BAD_LINE_CONFIG, {{"", SPACE_NOTICE}}, nullptr, nullptr, 0},
      {"options list", "", {{"", BAR_HELP}, {"O", LIST_HELP}}, DOWN, "Down in the options list", 0},
  };
  return STATES;
}

std::vector<std::vector<std::vector<StateRun>>> measure_waiting_states(
    const std::vector<BenchSetup>& programs, int runs, int idle_seconds) {
  const auto& states = waiting_states();
  std::vector<std::unique_ptr<Probe>> probes;
  // Programs interleaved, so that neither gains from going first.
  for (int run = 0; run < runs; ++run)
    for (size_t st = 0; st < states.size(); ++st)
      for (size_t pr = 0; pr < programs.size(); ++pr) {
        auto p = std::make_unique<Probe>();
        p->program = pr;
        p->state = st;
        // A probe that fails to start or loses its way is kept all the same, so that its failure
        // reaches the result.
        if (session_start(p->session, programs[pr], states[st].config) &&
            follow_route(p->session, states[st].route))
          session_settle(p->session, SETTLE_QUIET_MS, SETTLE_MAX_MS);
        probes.push_back(std::move(p));
      }
  // The starting figures are taken only once every session has settled, so that start-up work
  // doesn't count as idle CPU.
  for (auto& p : probes) {
    p->cpu_start = pty_cpu_ns(p->session.process);
    p->wall_start = monotonic_ns();
    p->bytes_start = p->session.bytes_received;
  }
  drain_for(probes, idle_seconds);
  for (auto& p : probes) {
    int64_t cpu_end = pty_cpu_ns(p->session.process);
    uint64_t wall = monotonic_ns() - p->wall_start;
    // pty_cpu_ns gives -1 for a process it can't read, and a difference with that would be
    // meaningless. An earlier failure is kept, as it is nearer the cause.
    if (p->session.failure.empty() && (p->cpu_start < 0 || cpu_end < 0))
      p->session.failure = "the program was gone before the end of the idle time";
    // Both times are in nanoseconds: 50 ms of CPU over a window of 10 s gives 0.5 %.
    if (p->session.failure.empty())
      p->run.cpu_percent = 100.0 * static_cast<double>(cpu_end - p->cpu_start) / wall;
    p->run.idle_bytes = p->session.bytes_received - p->bytes_start;
  }
  std::vector<std::vector<std::vector<StateRun>>> result(
      programs.size(), std::vector<std::vector<StateRun>>(states.size()));
  for (auto& p : probes) {
    // Keys are sent one session at a time, after all idle figures are in, so that no answer to a
    // key falls inside the window. A failure noted by measure_key takes precedence over the
    // session's.
    measure_key(*p, states[p->state]);
    if (p->run.failure.empty()) p->run.failure = p->session.failure;
    session_end(p->session);
    result[p->program][p->state].push_back(p->run);
  }
  return result;
}

StartupRuns measure_startup(const BenchSetup& program, int runs) {
  StartupRuns result;
  // Stops at the first failure, since the report then rejects the whole sample anyway.
  for (int i = 0; i < runs && result.failure.empty(); ++i) {
    auto s = std::make_unique<Session>();
    uint64_t when = 0;
    if (session_start(*s, program, "") &&
        session_wait(*s, menu_bar_shown, "the title line and the menu bar", WAIT_MS, &when))
      result.ms.push_back(static_cast<double>(when - s->process.started_ns) / NS_PER_MS);
    // Copied before the program is told to leave, so that trouble at the exit isn't taken for a
    // failed start-up.
    result.failure = s->failure;
    session_keys(*s, "Ss");  // Salida, and yes to leaving
    pty_finish(s->process, EXIT_WAIT_MS);
    session_end(*s);
  }
  return result;
}

SessionRun measure_session(const BenchSetup& program) {
  SessionRun result;
  auto s = std::make_unique<Session>();
  // The help section: a page and back; the options: a move and back.
  const std::vector<RouteStep> to_first_game = {
      {"", BAR_HELP},   {"x", LIST_HELP}, {ENTER, KEY_NOTICE}, {" ", LIST_HELP},   {ESC, BAR_HELP},
      {"O", LIST_HELP}, {DOWN, nullptr},  {ESC, BAR_HELP},     {"J", CHOOSER_HELP}};
  // From here on ok carries the first failure forward: each later step is skipped once it is
  // false, and the session is still ended below.
  bool ok = session_start(*s, program, TEN_PLAYS_CONFIG) && follow_route(*s, to_first_game);
  for (int game = 0; ok && game < GAMES; ++game) {
    if (game > 0) ok = follow_route(*s, {{"s", CHOOSER_HELP}});  // yes to another game
    if (ok) session_keys(*s, ENTER);                             // the first length as offered
    for (int play = 0; ok && play < PLAYS_PER_GAME; ++play) {
      uint64_t shown = 0, hidden = 0;
      // The clock runs from the number's appearance to its disappearance, both as seen on the
      // modelled screen. The number is read in between, while it is still there, because the
      // answer needs it.
      ok = session_wait(*s, number_shown, "a number in its window", WAIT_MS, &shown);
      std::string number = number_on_screen(vt_screen(*s->terminal));
      ok = ok && session_wait(
                     *s, [](const VtScreen& v) { return !number_shown(v); },
                     "the number hidden again", WAIT_MS, &hidden);
      // A play is recorded only when its prompt has come too, so a broken-off play adds no time.
      ok = ok && session_wait_text(*s, ANSWER_PROMPT, WAIT_MS);
      if (ok) {
        result.shown_ms.push_back(static_cast<double>(hidden - shown) / NS_PER_MS);
        session_keys(*s, number + ENTER);  // always right: the lengths never depend on chance
      }
    }
    ok = ok && session_wait_text(*s, AGAIN_QUESTION, WAIT_MS);
  }
  ok = ok && follow_route(*s, {{"n", BAR_HELP}, {"S", EXIT_QUESTION}});
  if (ok) {
    session_keys(*s, "s");
    // pty_finish does the memory reading while it waits for the program to go, so the peak can be
    // copied only after it, and covers the whole session up to the exit.
    pty_finish(s->process, EXIT_WAIT_MS);
    if (s->process.killed) s->failure = "the program did not end after the last answer";
    result.peak_rss_kib = s->process.peak_rss_kib;
  }
  result.failure = s->failure;
  session_end(*s);
  return result;
}
