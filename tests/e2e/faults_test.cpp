// The real program in an 80x25 tmux pane, interrupted in each place where it
// waits: the bar, the length chooser, the one-second display of a number, the
// answer field and a notice that waits for Space. Signals that end it must
// give the shell its screen, cursor and terminal modes back, with the exit
// status of the signal; a terminal that goes away must end it; a stop and a
// continue, or a terminal made too small and large again, must bring the
// whole screen back and let the game go on with nothing lost. Under an
// 8-colour and a 256-colour terminal type.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "support/common/processes.h"
#include "support/common/temp_folder.h"
#include "support/e2e/tmux_session.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* TITLE = "Memorilux   [ v 2.1 ]";
constexpr const char* BEFORE = "antes del programa";
constexpr const char* SIZE_NOTICE = "80 columnas y 25 filas";
constexpr const char* BAR_HELP = "Elige una de las opciones";
constexpr const char* GAME_INTRO = "Debes elegir la longitud del primer número:";
constexpr const char* ANSWER_PROMPT = "Escribe el número";
constexpr const char* CONFIG_NOTICE = "Opción no reconocida en la línea 1 del fichero Memori.cnf";

// The game window at Baja: the number on row 11, the prompt on row 10, the
// 7-cell answer field on row 12 from column 37; the chooser on row 15.
constexpr int NUMBER_ROW = 11, PROMPT_ROW = 10, FIELD_ROW = 12, FIELD_COLUMN = 37, FIELD_WIDTH = 7;
constexpr int WINDOW_INSIDE_LEFT = 29, WINDOW_INSIDE_WIDTH = 23;
constexpr int CHOOSER_ROW = 15, CHOOSER_COLUMN = 40;
constexpr int FIRST_LENGTH = 3;  // N / 2 at Baja

constexpr int PANE_WIDTH = 80, PANE_HEIGHT = 25;
struct PaneSize {
  int width, height;
};
// One row short, one column short, and both well short.
constexpr PaneSize WELL_SHORT = {60, 20};
constexpr PaneSize SMALL_SIZES[] = {{80, 24}, {79, 25}, WELL_SHORT};

enum class Place { bar, chooser, display, answer, notice };
enum class Action {
  ctrl_c,
  sigterm,
  sighup,
  sigquit,
  sigsegv,
  hang_up,
  ctrl_z,
  resize,
  resize_typing
};

struct PlaceInfo {
  Place place;
  const char* name;
};
constexpr PlaceInfo PLACES[] = {{Place::bar, "Bar"},
                                {Place::chooser, "Chooser"},
                                {Place::display, "Display"},
                                {Place::answer, "Answer"},
                                {Place::notice, "Notice"}};

struct ActionInfo {
  Action action;
  const char* name;
  int signal;  // that ends the program, or 0
};
constexpr ActionInfo ACTIONS[] = {
    {Action::ctrl_c, "CtrlC", SIGINT},
    {Action::sigterm, "Sigterm", SIGTERM},
    {Action::sighup, "Sighup", SIGHUP},
    {Action::sigquit, "Sigquit", SIGQUIT},
    {Action::sigsegv, "Sigsegv", SIGSEGV},
    {Action::ctrl_z, "CtrlZ", 0},
    {Action::hang_up, "HangUp", 0},
    {Action::resize, "Resize", 0},
    {Action::resize_typing, "ResizeTyping", 0},
};

void PrintTo(const PlaceInfo& p, std::ostream* os) {
  *os << p.name;
}
void PrintTo(const ActionInfo& a, std::ostream* os) {
  *os << a.name;
}

// An 8-colour terminal type and a 256-colour one.
const std::string TERMS[] = {"screen", "tmux-256color"};

// What a screen shows, colours included, and where its cursor is.
struct Picture {
  std::vector<std::vector<TmuxCell>> cells;
  int x = -1, y = -1;
  bool cursor_shown = false;
};

bool same_picture(const Picture& a, const Picture& b) {
  if (!tmux_screens_look_alike(a.cells, b.cells) || a.cursor_shown != b.cursor_shown) return false;
  return !a.cursor_shown || (a.x == b.x && a.y == b.y);
}

// The rows where two pictures differ, as text.
std::string differing_rows(const Picture& a, const Picture& b) {
  std::string out;
  for (size_t r = 0; r < a.cells.size() || r < b.cells.size(); ++r) {
    std::vector<std::vector<TmuxCell>> row_a(1), row_b(1);
    if (r < a.cells.size()) row_a[0] = a.cells[r];
    if (r < b.cells.size()) row_b[0] = b.cells[r];
    if (tmux_screens_look_alike(row_a, row_b)) continue;
    std::string text;
    for (const TmuxCell& cell : row_b[0]) text += cell.text;
    out += "row " + std::to_string(r) + ": " + text + "\n";
  }
  return out;
}

class Faults : public ::testing::TestWithParam<std::tuple<PlaceInfo, ActionInfo, std::string>> {
 protected:
  TmuxSession tmux;
  Place place = std::get<0>(GetParam()).place;
  ActionInfo action = std::get<1>(GetParam());
  std::string term = std::get<2>(GetParam());
  std::string number;  // the number of the first play, once seen

  void SetUp() override {
    ASSERT_TRUE(tmux_start(tmux, term));
    if (place == Place::notice) write_file(tmux.folder + "/Memori.cnf", "Volumen 3\n");
    tmux_run(tmux, "ulimit -c 0");
    tmux_note_modes(tmux);
    tmux_run(tmux, "clear; echo " + std::string(BEFORE) + "; " + shell_quote(memorilux_binary()));
    ASSERT_TRUE(tmux_wait_row(tmux, 0, TITLE));
  }
  void TearDown() override { tmux_stop(tmux); }

  Picture picture() {
    Picture p;
    p.cells = tmux_capture_cells(tmux);
    EXPECT_TRUE(tmux_cursor(tmux, &p.x, &p.y, &p.cursor_shown));
    return p;
  }

  // Waits until the pane shows the picture; tells the rows that differ if not.
  void expect_picture(const Picture& expected, const char* what) {
    Picture now;
    if (tmux_wait_until([&] { return same_picture(now = picture(), expected); })) return;
    ADD_FAILURE() << what << " is not the screen it should be; cursor " << now.x << "," << now.y
                  << (now.cursor_shown ? " shown" : " hidden") << ", expected " << expected.x << ","
                  << expected.y << (expected.cursor_shown ? " shown" : " hidden") << "\n"
                  << differing_rows(expected, now);
  }

  std::string catch_number(size_t length) {
    std::string number = tmux_catch_number(tmux, length);
    EXPECT_FALSE(number.empty()) << "no number of " << length << " digits shown";
    return number;
  }

  // The number hidden, the prompt shown and the answer field holding text.
  bool wait_field(const std::string& text) {
    bool ok = tmux_wait_until([&] {
      auto screen = tmux_capture(tmux);
      return tmux_cells(screen, PROMPT_ROW, WINDOW_INSIDE_LEFT, WINDOW_INSIDE_WIDTH) ==
                 ANSWER_PROMPT &&
             tmux_cells(screen, NUMBER_ROW, WINDOW_INSIDE_LEFT, WINDOW_INSIDE_WIDTH).empty() &&
             tmux_cells(screen, FIELD_ROW, FIELD_COLUMN, FIELD_WIDTH) == text;
    });
    EXPECT_TRUE(ok) << "answer field ["
                    << tmux_cells(tmux_capture(tmux), FIELD_ROW, FIELD_COLUMN, FIELD_WIDTH)
                    << "], expected [" << text << "]";
    return ok;
  }

  void reach_place() {
    if (place == Place::notice) {
      ASSERT_TRUE(tmux_wait_row(tmux, 22, CONFIG_NOTICE));
      ASSERT_TRUE(tmux_wait_row(tmux, 23, "Pulsa ESPACIO para continuar:"));
      return;
    }
    ASSERT_TRUE(tmux_wait_row(tmux, 22, BAR_HELP));
    if (place == Place::bar) return;
    tmux_keys(tmux, {"Enter"});  // the bar opens on "Juego"
    ASSERT_TRUE(tmux_wait_for(tmux, GAME_INTRO));
    ASSERT_TRUE(tmux_wait_until([&] {
      return tmux_cells(tmux_capture(tmux), CHOOSER_ROW, CHOOSER_COLUMN, 2) ==
             std::to_string(FIRST_LENGTH);
    }));
    if (place == Place::chooser) return;
    tmux_keys(tmux, {"Enter"});
    number = catch_number(FIRST_LENGTH);
    ASSERT_FALSE(number.empty());
    if (place == Place::display) return;
    // In the field with the first digit typed.
    ASSERT_TRUE(wait_field(""));
    tmux_type(tmux, number.substr(0, 1));
    ASSERT_TRUE(wait_field(number.substr(0, 1)));
  }

  // The keys that take the program on from the place.
  void type_going_on() {
    switch (place) {
      case Place::notice:
        tmux_keys(tmux, {"Space"});
        break;
      case Place::bar:
        tmux_keys(tmux, {"Enter"});
        break;
      case Place::chooser:
        tmux_keys(tmux, {"Up", "Enter"});  // one digit longer than at first
        break;
      case Place::display:
        tmux_type(tmux, number);
        tmux_keys(tmux, {"Enter"});
        break;
      case Place::answer:
        tmux_type(tmux, number.substr(1));
        tmux_keys(tmux, {"Enter"});
        break;
    }
  }

  // Where those keys lead: the bar, the chooser, or a number one digit longer
  // (a right answer, or a longer first length chosen). When the pane was too
  // small during the display, the rest of the number's second comes first.
  void expect_gone_on() {
    switch (place) {
      case Place::notice:
        EXPECT_TRUE(tmux_wait_row(tmux, 22, BAR_HELP));
        EXPECT_TRUE(tmux_wait_row(tmux, 2, "Salida"));
        break;
      case Place::bar:
        EXPECT_TRUE(tmux_wait_for(tmux, GAME_INTRO));
        break;
      default:
        catch_number(FIRST_LENGTH + 1);
        break;
    }
  }

  void send_signal(int sig) {
    if (action.action == Action::ctrl_c) {
      tmux_keys(tmux, {"C-c"});
      return;
    }
    int pid = tmux_foreground_pid(tmux);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, sig), 0);
  }

  // The shell has its screen, a visible cursor and its terminal modes back;
  // answers the last exit status.
  int expect_shell_has_terminal() {
    EXPECT_TRUE(tmux_wait_row(tmux, 0, BEFORE));
    EXPECT_EQ(tmux_row(tmux, 0), BEFORE) << "the shell's screen is not back";
    int x = 0, y = 0;
    bool shown = false;
    EXPECT_TRUE(tmux_cursor(tmux, &x, &y, &shown));
    EXPECT_TRUE(shown) << "the cursor is hidden";
    int status = -1;
    bool same_modes = false;
    EXPECT_TRUE(tmux_shell_answer(tmux, &status, &same_modes));
    EXPECT_TRUE(same_modes) << "the terminal modes were not given back";
    return status;
  }

  void expect_ended_by(int sig) {
    ASSERT_TRUE(tmux_wait_gone(tmux, TITLE)) << "the program did not end";
    EXPECT_EQ(tmux_foreground_pid(tmux), 0);
    EXPECT_EQ(expect_shell_has_terminal(), 128 + sig);
  }

  void stop_and_continue() {
    tmux_keys(tmux, {"C-z"});
    ASSERT_TRUE(tmux_wait_for(tmux, "Stopped"));
    expect_shell_has_terminal();
    tmux_run(tmux, "fg");
  }

  void make_small(PaneSize size) {
    tmux_resize(tmux, size.width, size.height);
    ASSERT_TRUE(tmux_wait_for(tmux, SIZE_NOTICE));
    EXPECT_FALSE(tmux_wait_for(tmux, TITLE, 0ms)) << "the screen is drawn in a pane too small";
  }
};

TEST_P(Faults, InterruptedInEachPlace) {
  ASSERT_NO_FATAL_FAILURE(reach_place());
  // In the display the number's second ends meanwhile: the answer field comes
  // back, which is compared with that of the next play.
  Picture before;
  if (place != Place::display) before = picture();

  if (action.signal != 0) {
    ASSERT_NO_FATAL_FAILURE(send_signal(action.signal));
    expect_ended_by(action.signal);
    return;
  }
  switch (action.action) {
    case Action::hang_up: {
      // The terminal goes away with the pane: the program must end, not
      // stay behind reading a terminal that is gone.
      int pid = tmux_foreground_pid(tmux);
      ASSERT_GT(pid, 0);
      tmux_stop(tmux);
      EXPECT_TRUE(tmux_wait_until([&] { return process_ended(pid); }))
          << "the program outlived its terminal";
      return;
    }
    case Action::ctrl_z:
      ASSERT_NO_FATAL_FAILURE(stop_and_continue());
      break;
    case Action::resize:
      for (PaneSize size : SMALL_SIZES) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        ASSERT_NO_FATAL_FAILURE(make_small(size));
        tmux_resize(tmux, PANE_WIDTH, PANE_HEIGHT);
        ASSERT_TRUE(tmux_wait_row(tmux, 0, TITLE));
      }
      break;
    case Action::resize_typing:
      // Keys typed while the pane is too small wait, and the notice stays.
      ASSERT_NO_FATAL_FAILURE(make_small(WELL_SHORT));
      type_going_on();
      EXPECT_FALSE(tmux_wait_for(tmux, TITLE, 300ms)) << "drawn in a pane too small";
      EXPECT_TRUE(tmux_wait_for(tmux, SIZE_NOTICE, 0ms));
      tmux_resize(tmux, PANE_WIDTH, PANE_HEIGHT);
      expect_gone_on();
      return;
    default:
      break;
  }
  if (place == Place::display) {
    ASSERT_TRUE(wait_field(""));
    Picture answering = picture();
    type_going_on();
    expect_gone_on();
    ASSERT_TRUE(wait_field(""));
    expect_picture(answering, "the answer field after the interruption");
    return;
  }
  expect_picture(before, "the screen after the interruption");
  type_going_on();
  expect_gone_on();
}

std::string case_name(const ::testing::TestParamInfo<Faults::ParamType>& info) {
  std::string term = std::get<2>(info.param);
  std::erase(term, '-');
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_" +
         term;
}

INSTANTIATE_TEST_SUITE_P(Places, Faults,
                         ::testing::Combine(::testing::ValuesIn(PLACES),
                                            ::testing::ValuesIn(ACTIONS),
                                            ::testing::ValuesIn(TERMS)),
                         case_name);

}  // namespace
