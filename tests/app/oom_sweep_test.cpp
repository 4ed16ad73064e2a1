// Out of memory everywhere: one whole session (a configuration file with a
// line it doesn't understand, the four help pages, the options and difficulty
// windows, a complete game, a second game abandoned, leaving) is played once
// as it should go, then once more for every allocation it makes, with that
// allocation failing. Every run must end, leave nothing allocated or open, and
// show "Falta memoria" exactly where a window or the game's memory is missing;
// elsewhere the program goes on quietly. Then memory runs out for good from
// each allocation on, and still every run must end cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/screen_model.h"
#include "support/app/app_fixture.h"
#include "support/app/session.h"
#include "support/common/temp_folder.h"
#include "toolkit/keyboard.h"
#include "toolkit/memory.h"

namespace {

// In a step's keys: the digits of the number the game showed last.
constexpr int TYPE_NUMBER = -1;
using Keys = std::vector<int>;

// What the program shows when it waits, as the player tells it apart.
const char* const BAR_JUEGO = "menú: Juego";
const char* const BAR_EXPLICA = "menú: Explica";
const char* const BAR_OPCIONES = "menú: Opciones";
const char* const BAR_SALIDA = "menú: Salida";
const char* const ANY_KEY = "tecla";
const char* const NUMBER = "número";
const char* const ANSWER = "respuesta";
const char* const LEAVE_QUESTION = "pregunta: ¿Quieres terminar el programa?";
const char* const AGAIN_QUESTION = "pregunta: ¿Quieres jugar otra partida?";
const char* const ABANDON_QUESTION = "pregunta: ¿Quieres abandonar esta partida?";
const char* const NOTICE = "aviso: ";
const char* const NO_MEMORY = "Falta memoria";
const char* const NO_MEMORY_NOTICE = "aviso: Falta memoria";
const char* const ENDED = "(fin)";

// The configuration file: sound on, difficulty Media, and a fourth line that
// is not understood.
const char* const CONFIG_NAME = "Memori.cnf";
const char* const CONFIG_TEXT = "* Memorilux\nSonido S\nDificultad Media\nVolumen 5\n";
const char* const CONFIG_MESSAGE = "Opción no reconocida en la línea 4 del fichero Memori.cnf";
const char* const CONFIG_COMPLAINT = "El fichero \"Memori.cnf\" no se puede leer";

// One place where the program waits and what the player answers there. For
// what happens between this answer and the next place: how many allocations
// the program reports with "Falta memoria" when they fail (a window, the
// game's strings and window, the answer's text) and where it goes after that
// notice; and where it goes instead when a menu it builds next can't be had.
struct Step {
  const char* prompt;
  Keys keys;
  int no_memory_notices = 0;
  const char* after_notice = nullptr;
  const char* instead = nullptr;
};

const Keys RIGHT_ANSWER = {TYPE_NUMBER, KEY_ENTER};
constexpr int GAME_MEMORY = 24 + 1;  // the 12 numbers, the 12 answers and the play window
constexpr int LONGEST_GAME = 12;

std::vector<Step> session_plan() {
  std::vector<Step> plan = {
      {BAR_JUEGO, {KEY_LEFT, KEY_ENTER}, 0, nullptr, BAR_EXPLICA},
      {"lista: Objetivo", {KEY_ENTER}},
      {ANY_KEY, {'x'}, 0, nullptr, BAR_EXPLICA},
      {"lista: Manejo", {KEY_ENTER}},
      {ANY_KEY, {KEY_ESC}, 0, nullptr, BAR_EXPLICA},
      {"lista: Contactar", {KEY_ENTER}},
      {ANY_KEY, {KEY_LEFT}, 0, nullptr, BAR_EXPLICA},
      {"lista: Teclas", {KEY_ENTER}},
      {ANY_KEY, {KEY_SPACE}, 0, nullptr, BAR_EXPLICA},
      {"lista: Objetivo", {KEY_ESC}, 0, nullptr, LEAVE_QUESTION},
      {BAR_EXPLICA, {'o'}, 1, BAR_OPCIONES, BAR_OPCIONES},
      {"lista: Sonido", {KEY_ENTER}, 0, nullptr, BAR_OPCIONES},
      {"lista: Sonido", {KEY_DOWN, KEY_ENTER}, 1, "lista: Dificultad", "lista: Dificultad"},
      {"lista: Media", {KEY_DOWN, KEY_ENTER}, 0, nullptr, BAR_OPCIONES},
      {"lista: Dificultad", {'d'}, 1, "lista: Dificultad", "lista: Dificultad"},
      {"lista: Alta", {KEY_ESC}, 0, nullptr, BAR_OPCIONES},
      {"lista: Dificultad", {KEY_UP, KEY_ENTER}, 0, nullptr, BAR_OPCIONES},
      {"lista: Sonido", {KEY_ESC}, 0, nullptr, LEAVE_QUESTION},
      {BAR_OPCIONES, {'j'}},
      {"longitud: 6", {KEY_DOWN, KEY_ENTER}, GAME_MEMORY, BAR_JUEGO},
  };
  for (int play = 0; play < LONGEST_GAME; ++play)
    plan.push_back({NUMBER, RIGHT_ANSWER, 1, BAR_JUEGO});
  const std::vector<Step> rest = {
      {AGAIN_QUESTION, {'s'}},
      {"longitud: 5", {KEY_ENTER}, GAME_MEMORY, BAR_JUEGO},
      {NUMBER, {KEY_ESC}, 1, BAR_JUEGO},
      {ABANDON_QUESTION, {'n'}, 1, BAR_JUEGO},
      {ANSWER, {KEY_ESC}},
      {ABANDON_QUESTION, {'s'}, 0, nullptr, LEAVE_QUESTION},
      {BAR_JUEGO, {KEY_ESC}},
      {LEAVE_QUESTION, {'n'}, 0, nullptr, LEAVE_QUESTION},
      {BAR_SALIDA, {KEY_ENTER}},
      {LEAVE_QUESTION, {'s'}},
  };
  plan.insert(plan.end(), rest.begin(), rest.end());
  return plan;
}

std::string trimmed(const std::string& s) {
  std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool starts_with(const std::string& s, const std::string& start) {
  return s.compare(0, start.size(), start) == 0;
}

// The first word of the menu item drawn selected (light grey background) on
// the given rows, looked for from the bottom: a list that ended stays drawn
// with its item selected, and the program's second lists stand below the first.
std::string selected_item(int first_row, int last_row) {
  constexpr int SELECTED_BACKGROUND = 7;
  for (int row = last_row; row >= first_row; --row) {
    int col = 0;
    while (col < SCREEN_COLS && bg_at(row, col) != SELECTED_BACKGROUND) ++col;
    if (col == SCREEN_COLS) continue;
    int end = col;
    while (end < SCREEN_COLS && bg_at(row, end) == SELECTED_BACKGROUND) ++end;
    std::string text = trimmed(row_utf8(row, col, end - col));
    return text.substr(0, text.find(' '));
  }
  return "?";
}

// Names the place where the program waits, from its message lines.
std::string prompt_on_screen() {
  std::string first = trimmed(row_utf8(22)), second = trimmed(row_utf8(23));
  if (starts_with(second, "Pulsa ESPACIO")) return NOTICE + first;
  if (starts_with(second, "Pulsa una tecla")) return ANY_KEY;
  if (starts_with(second, "ENTER, s:")) return "pregunta: " + first;
  if (starts_with(second, "ENTER: acepta. ESC: anula. IZQUIERDA"))
    return std::string("menú: ") + selected_item(2, 2);
  if (starts_with(second, "ENTER: acepta. ESC: anula. ARRIBA"))
    return "lista: " + selected_item(4, 21);
  if (starts_with(first, "ARRIBA: +1")) return "longitud: " + trimmed(row_utf8(15, 40, 2));
  if (starts_with(first, "Escribe y edita")) return ANSWER;
  return "otro: " + first + " | " + second;
}

// Plays the session: follows the plan while the program shows what the plan
// expects, acknowledges every notice with Space, and once the program has
// gone elsewhere leaves the rest to the session's leaving keys.
struct Player {
  const std::vector<Step>* plan = nullptr;
  long allocations_at_start = 0;
  std::vector<std::string> trace;       // every place the program waited
  std::vector<std::string> notices;     // row 22 of each notice that waited for Space
  std::vector<long> step_allocations;   // allocations made when each step's place came
  std::vector<std::size_t> step_trace;  // where in the trace each step's place is
  std::size_t next_step = 0;
  bool off_plan = false;
  bool notice_open = false;
  std::string number;  // the one shown last

  bool follow_plan(const std::string& place) {
    if (off_plan || next_step >= plan->size() || (*plan)[next_step].prompt != place) {
      off_plan = true;
      return false;
    }
    step_allocations.push_back(mem_allocation_count() - allocations_at_start);
    step_trace.push_back(trace.size() - 1);
    for (int key : (*plan)[next_step].keys)
      if (key == TYPE_NUMBER)
        script_text(number.c_str());
      else
        script_key(key);
    ++next_step;
    return true;
  }

  bool on_starved() {
    std::string place = prompt_on_screen();
    trace.push_back(place);
    if (starts_with(place, NOTICE)) {
      script_key(KEY_SPACE);
      return true;
    }
    return follow_plan(place);
  }

  void on_delay(unsigned ms) {
    std::string shown = number_on_show(ms);
    if (shown.empty()) return;
    number = shown;
    trace.push_back(NUMBER);
    follow_plan(NUMBER);
  }

  // A notice is recorded once, however many keys it refuses before Space.
  void on_read(int key) {
    bool at_notice = starts_with(row_utf8(23), "Pulsa ESPACIO");
    if (at_notice && !notice_open) notices.push_back(trimmed(row_utf8(22)));
    notice_open = at_notice && key != KEY_SPACE;
  }

  int count_notices(const std::string& text) const {
    return static_cast<int>(std::count(notices.begin(), notices.end(), text));
  }
};

struct SessionRun {
  SessionResult result;
  Player player;
};

std::string joined(const std::vector<std::string>& items) {
  std::string s;
  for (const auto& i : items) s += "\n  " + i;
  return s;
}

class OutOfMemorySweep : public AppTest {
 protected:
  TempFolder folder;
  std::vector<Step> plan = session_plan();

  void SetUp() override {
    AppTest::SetUp();
    ASSERT_FALSE(folder.path.empty());
    write_file(CONFIG_NAME, CONFIG_TEXT);
  }

  // The session with allocation `failing` (1 = the first of the session)
  // failing, and every later one too when `for_good`; none when it is 0.
  SessionRun run_session(long failing, bool for_good = false) {
    scripted_device_install();
    SessionRun run{};
    Player& p = run.player;
    p.plan = &plan;
    p.allocations_at_start = mem_allocation_count();
    watch_session_keys([&p](int key) { p.on_read(key); });
    scripted_on_delay([&p](unsigned ms) { p.on_delay(ms); });
    if (failing > 0) mem_fail_at(failing, for_good);
    run.result =
        run_whole_program({"memorilux"}, DEFAULT_LEAVE_CYCLES, [&p] { return p.on_starved(); });
    mem_fail_never();
    scripted_on_delay(nullptr);
    watch_session_keys(nullptr);
    return run;
  }

  // The session as planned; its allocations are counted.
  SessionRun baseline() {
    SessionRun run = run_session(0);
    allocations = mem_allocation_count() - run.player.allocations_at_start;
    return run;
  }

  // What every run must show, however it went: the program ended, nothing is
  // left allocated or open, and every notice is one the session can give.
  void expect_clean_end(const SessionRun& run) {
    const Player& p = run.player;
    ASSERT_TRUE(run.result.ended) << run.result.error << joined(p.trace);
    ASSERT_EQ(mem_live_blocks(), 0) << joined(p.trace);
    ASSERT_EQ(open_file_count(), open_files) << joined(p.trace);
    const std::vector<std::string> known = {CONFIG_MESSAGE, CONFIG_COMPLAINT, NO_MEMORY, ""};
    for (const auto& text : p.notices)
      EXPECT_NE(std::find(known.begin(), known.end(), text), known.end()) << "notice: " << text;
  }

  long allocations = 0;
  long open_files = open_file_count();
};

// Without a failure the session goes exactly as planned and leaves by itself.
TEST_F(OutOfMemorySweep, WholeSessionFollowsThePlan) {
  SessionRun run = run_session(0);
  const Player& p = run.player;
  ASSERT_NO_FATAL_FAILURE(expect_clean_end(run));
  EXPECT_EQ(run.result.leave_cycles, 0);
  EXPECT_FALSE(p.off_plan) << "went elsewhere after step " << p.next_step << ":" << joined(p.trace);
  EXPECT_EQ(p.next_step, plan.size());
  EXPECT_EQ(p.notices, std::vector<std::string>{CONFIG_MESSAGE});
  EXPECT_EQ(p.trace.size(), plan.size() + 1) << joined(p.trace);  // the plan and the notice
}

// Every allocation of the session fails in its turn.
TEST_F(OutOfMemorySweep, EveryAllocationFailingInTurn) {
  SessionRun planned = baseline();
  const Player& base = planned.player;
  ASSERT_TRUE(planned.result.ended && !base.off_plan) << joined(base.trace);
  ASSERT_GT(allocations, 0);

  std::vector<int> notices_after(plan.size(), 0), instead_of(plan.size(), 0);
  int empty_messages = 0, complaints = 0;
  for (long n = 1; n <= allocations; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations));
    SessionRun run = run_session(n);
    const Player& p = run.player;
    ASSERT_NO_FATAL_FAILURE(expect_clean_end(run));
    ASSERT_LE(p.count_notices(NO_MEMORY), 1) << joined(p.trace);

    // The step after whose answer the failing allocation comes, if any.
    auto later = std::lower_bound(base.step_allocations.begin(), base.step_allocations.end(), n);
    if (later == base.step_allocations.begin()) {
      // Start-up: the settings are read as far as memory allows; a message
      // that can't be composed shows an empty row 22 and the rest goes on.
      EXPECT_EQ(p.count_notices(NO_MEMORY), 0) << joined(p.trace);
      complaints += p.count_notices(CONFIG_COMPLAINT);
      if (p.notices == std::vector<std::string>{""}) {
        ++empty_messages;
        EXPECT_FALSE(p.off_plan) << joined(p.trace);
      }
      continue;
    }
    std::size_t step = static_cast<std::size_t>(later - base.step_allocations.begin()) - 1;
    std::size_t at = base.step_trace[step];
    ASSERT_GT(p.trace.size(), at);
    ASSERT_EQ(std::vector<std::string>(p.trace.begin(), p.trace.begin() + at + 1),
              std::vector<std::string>(base.trace.begin(), base.trace.begin() + at + 1));
    auto place_after = [](const Player& q, std::size_t i) {
      return i < q.trace.size() ? q.trace[i] : std::string(ENDED);
    };
    std::string next = place_after(p, at + 1);
    const Step& s = plan[step];
    SCOPED_TRACE(std::string("after step ") + std::to_string(step) + " (" + s.prompt + ")");
    if (next == NO_MEMORY_NOTICE) {
      ++notices_after[step];
      EXPECT_EQ(place_after(p, at + 2), s.after_notice ? s.after_notice : "?");
    } else if (s.instead && next == s.instead) {
      ++instead_of[step];
    } else {
      EXPECT_EQ(next, place_after(base, at + 1)) << joined(p.trace);
    }
    EXPECT_EQ(p.count_notices(NO_MEMORY), next == NO_MEMORY_NOTICE ? 1 : 0) << joined(p.trace);
  }

  int notices = 0, elsewhere = 0;
  for (std::size_t step = 0; step < plan.size(); ++step) {
    SCOPED_TRACE(std::string("after step ") + std::to_string(step) + " (" + plan[step].prompt +
                 ")");
    EXPECT_EQ(notices_after[step], plan[step].no_memory_notices);
    if (plan[step].instead) {
      EXPECT_GE(instead_of[step], 1);
    }
    notices += notices_after[step];
    elsewhere += instead_of[step];
  }
  EXPECT_GE(empty_messages, 1);
  EXPECT_GE(complaints, 1);  // the file's record can't be had: the file can't be read
  std::printf(
      "%ld allocations: %d runs showed Falta memoria, %d skipped a menu, %d empty messages\n",
      allocations, notices, elsewhere, empty_messages);
}

// Memory that runs out for good, from any allocation of the session on: the
// program still ends through its notices and fallbacks, and leaks nothing.
TEST_F(OutOfMemorySweep, MemoryRunningOutForGood) {
  ASSERT_TRUE(baseline().result.ended);
  for (long n = 1; n <= allocations; ++n) {
    SCOPED_TRACE("allocations from " + std::to_string(n) + " of " + std::to_string(allocations));
    ASSERT_NO_FATAL_FAILURE(expect_clean_end(run_session(n, true)));
  }
}

}  // namespace
