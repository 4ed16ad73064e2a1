// The terminal device on a pseudo-terminal the test opens itself: modes,
// the bytes of taking and leaving the screen, keys, sizes, signals.
#include "platform/terminal/terminal_device.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/device.h"
#include "platform/screen_model.h"
#include "platform/sound_card.h"
#include "support/common/environment.h"
#include "support/terminal/pseudo_terminal.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* TERM = "xterm-256color";
constexpr const char* TAKE = "\033[?1049h";   // its own screen, as xterm's terminfo says
constexpr const char* LEAVE = "\033[?1049l";  // the shell's screen back
// The keypad's normal mode, as xterm's terminfo says: an xterm's keypad is
// left in it (only tmux's and screen's are put in their transmit mode).
constexpr const char* KEYPAD_NORMAL = "\033[?1l\033>";
// These switch off xterm's mouse tracking (1000, 1002, 1003) and its encodings (1006, 1015), focus
// reports (1004) and bracketed paste (2004). The string is searched for whole, so the device has
// to send them together and in this order.
constexpr const char* INPUT_REPORTS_OFF =
    "\033[?1000l\033[?1002l\033[?1003l\033[?1006l\033[?1015l\033[?1004l\033[?2004l";
constexpr const char* SIZE_NOTICE_START = "Memorilux necesita una ventana de 80";

// Changes only the shared model, in grey on black; the bytes reach the terminal when a device call
// shows the model. Nothing checks the width, so the text must end within its row.
void put_text(int row, int col, const char* text) {
  ScreenModel& m = screen_model();
  for (int i = 0; text[i]; ++i)
    m.cells[row][col + i] = ScreenCell{static_cast<uint8_t>(text[i]), 7};
}

// ---- opening -------------------------------------------------------------

struct RefusalCase {
  const char* name;
  bool terminal;     // given a pseudo-terminal, else a pipe
  const char* term;  // TERM, null for none
  const char* message_part;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class Refusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, OpenAnswersWhyItCannotWork) {
  const RefusalCase& c = GetParam();
  ScopedVariable term("TERM", c.term);
  PseudoTerminal pty;
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  // The pipe's two ends stand in for input and output, so only the first case fails for not being
  // a terminal.
  int in = c.terminal ? pty.slave : p[0], out = c.terminal ? pty.slave : p[1];
  // Starts null so that the check below proves the failed open set a message.
  const char* error = nullptr;
  EXPECT_FALSE(terminal_device_open_fds(in, out, nullptr, &error));
  ASSERT_NE(error, nullptr);
  EXPECT_NE(std::string(error).find(c.message_part), std::string::npos) << error;
  close(p[0]);
  close(p[1]);
}

// TERM is good in the first case, leaving the descriptors as the only cause. "dumb" does have a
// terminfo entry, so it gets past the lookup that stops the unknown name and fails for lacking
// cursor movement.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    testing::Values(RefusalCase{"NotATerminal", false, TERM, "necesita un terminal"},
                    RefusalCase{"NoTerm", true, nullptr, "revisa la variable TERM"},
                    RefusalCase{"UnknownTerm", true, "no-such-terminal-here",
                                "revisa la variable TERM"},
                    RefusalCase{"NoCursorAddressing", true, "dumb", "no permite situar el cursor"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// ---- in this process -------------------------------------------------------

class DeviceOnPty : public testing::Test {
 protected:
  ScopedVariable term{"TERM", TERM};
  // The lights of this machine's keyboards, if it has any, would be a Caps
  // Lock source; as over SSH, there is none.
  ScopedVariable remote{"SSH_CONNECTION", "10.0.0.1 50000 10.0.0.2 22"};
  PseudoTerminal pty;
  std::string shell_modes;

  void SetUp() override {
    ASSERT_GE(pty.slave, 0);
    // Read before the device opens, so later comparisons are with the terminal as it was found.
    shell_modes = terminal_modes_of(pty.slave);
    const char* error = nullptr;
    ASSERT_TRUE(terminal_device_open_fds(pty.slave, pty.slave, nullptr, &error)) << error;
    // The model is shared by the whole process; without the reset, text drawn by an earlier test
    // would be shown in this one.
    screen_model_reset(screen_model());
    pty.start_reading();
  }
  // Also runs after tests that closed the device themselves, so a second close has to be harmless.
  void TearDown() override { terminal_device_close(); }
};

TEST_F(DeviceOnPty, TakesTheScreenAndGivesItBackAsItFoundIt) {
  device().enter_full_screen();
  ASSERT_TRUE(pty.wait_for(TAKE));
  EXPECT_NE(terminal_modes_of(pty.slave), shell_modes);
  // Input reports an earlier program left on are switched off on taking.
  EXPECT_NE(pty.output().find(INPUT_REPORTS_OFF), std::string::npos);
  EXPECT_NE(pty.output().find(KEYPAD_NORMAL), std::string::npos);
  size_t taken = pty.output().size();
  device().leave_full_screen();
  EXPECT_TRUE(pty.wait_for(LEAVE, taken));
  EXPECT_TRUE(pty.wait_for(KEYPAD_NORMAL, taken));
  EXPECT_EQ(terminal_modes_of(pty.slave), shell_modes);
}

TEST_F(DeviceOnPty, ClosingGivesBackTheModesEvenInFullScreen) {
  device().enter_full_screen();
  ASSERT_TRUE(pty.wait_for(TAKE));
  size_t taken = pty.output().size();
  terminal_device_close();
  EXPECT_TRUE(pty.wait_for(LEAVE, taken));
  EXPECT_TRUE(pty.wait_for(KEYPAD_NORMAL, taken));
  EXPECT_EQ(terminal_modes_of(pty.slave), shell_modes);
}

TEST_F(DeviceOnPty, ShowsTheModelBeforeWaitingForAKey) {
  device().enter_full_screen();
  // Drawn after the screen was taken, with the key typed before the read: read_key has to send the
  // model even when a key is already there to return.
  put_text(3, 10, "Hola desde el modelo");
  pty.type("k");
  EXPECT_EQ(device().read_key(), 'k');
  EXPECT_TRUE(pty.wait_for("Hola desde el modelo"));
}

TEST_F(DeviceOnPty, KeysTypedArriveAsTheirCodes) {
  device().enter_full_screen();
  pty.type("a\033[A\033OP\r");
  EXPECT_EQ(device().read_key(), 'a');
  EXPECT_EQ(device().read_key(), KEY_UP);
  EXPECT_EQ(device().read_key(), KEY_F1);
  EXPECT_EQ(device().read_key(), KEY_ENTER) << "Enter arrives as typed";
  // The cursor keys as terminfo names them for the keypad's transmit mode,
  // the keypad's Enter; a line feed is Ctrl+J.
  pty.type("\033OA\033OD\033OH\033OM\n");
  EXPECT_EQ(device().read_key(), KEY_UP);
  EXPECT_EQ(device().read_key(), KEY_LEFT);
  EXPECT_EQ(device().read_key(), KEY_HOME);
  EXPECT_EQ(device().read_key(), KEY_ENTER);
  EXPECT_EQ(device().read_key(), 10);
  pty.type("\033");
  EXPECT_EQ(device().read_key(), KEY_ESC) << "a lone Esc, once its pause has passed";
}

TEST_F(DeviceOnPty, TooSmallItShowsTheNoticeAndHoldsTheKeysTypedMeanwhile) {
  device().enter_full_screen();
  ASSERT_TRUE(pty.wait_for(TAKE));
  pty.resize(10, 40);
  // Raised by hand, since this pseudo-terminal isn't made the controlling terminal of the test's
  // process as it is for the children further down.
  raise(SIGWINCH);
  pty.type("x");
  EXPECT_FALSE(device().key_waiting());
  EXPECT_TRUE(pty.wait_for(SIZE_NOTICE_START));
  EXPECT_FALSE(device().key_waiting()) << "a key is not handed over while the screen can't be seen";
  // Marks where the output stands while the notice shows, so that the last check accepts only text
  // sent after the window grew.
  size_t before = pty.output().size();
  pty.resize(25, 80);
  raise(SIGWINCH);
  put_text(0, 0, "De vuelta");
  // The key typed at 10x40 was held, not lost: it comes out once the size is 25x80 again.
  EXPECT_EQ(device().read_key(), 'x');
  EXPECT_TRUE(pty.wait_for("De vuelta", before));
}

TEST_F(DeviceOnPty, TheKeyWaitingTestSleepsUntilAKeyWhereNoCapsLockSourceAnswers) {
  device().enter_full_screen();
  std::thread typist([this] {
    std::this_thread::sleep_for(100ms);
    pty.type("7");
  });
  // Polling would answer no long before the key comes.
  EXPECT_TRUE(device().key_waiting());
  typist.join();
  EXPECT_EQ(device().read_key(), '7');
}

TEST_F(DeviceOnPty, ASignalEndsTheKeyWaitingTestsSleep) {
  // Drawn before the screen is taken, so entering full screen must itself send the model: no other
  // device call comes before the wait.
  put_text(5, 5, "Dibujado");
  device().enter_full_screen();
  ASSERT_TRUE(pty.wait_for("Dibujado"));
  size_t before = pty.output().size();
  std::thread resizer([] {
    std::this_thread::sleep_for(100ms);
    // kill signals the process, whose main thread is the one asleep; raise would signal only this
    // helper thread. The size stays the same, so the redraw comes from the signal alone.
    kill(getpid(), SIGWINCH);
  });
  EXPECT_FALSE(device().key_waiting());
  resizer.join();
  EXPECT_TRUE(pty.wait_for("Dibujado", before)) << "the resize redrew everything";
}

TEST_F(DeviceOnPty, AFullKeyQueueLeavesTheRestOfTheInputInTheTerminal) {
  // Has to be more than the device's queue holds, or nothing would be left in the terminal for the
  // FIONREAD check.
  constexpr int TYPED = 6000;
  std::string keys;
  for (int i = 0; i < TYPED; ++i) keys += static_cast<char>('0' + i % 10);
  device().enter_full_screen();
  pty.resize(10, 40);  // while the notice shows, keys pile up in the queue
  raise(SIGWINCH);
  // Makes the device act on the small size before the typist starts, so that no key is handed over
  // early.
  EXPECT_FALSE(device().key_waiting());
  std::thread typist([&] {
    pty.type(keys);
    // Time for the device to fill its queue before the window grows and keys are handed over
    // again.
    std::this_thread::sleep_for(300ms);
    pty.resize(25, 80);
    kill(getpid(), SIGWINCH);
  });
  // A call may come back with no while the window is still too small, so it is repeated until the
  // size is restored and a key can be given.
  while (!device().key_waiting()) {
  }
  int left = 0;
  // FIONREAD counts the bytes still unread on the terminal's side, which are those the device left
  // there.
  ASSERT_EQ(ioctl(pty.slave, FIONREAD, &left), 0);
  EXPECT_GT(left, 0) << "what didn't fit waited in the terminal";
  std::string got;
  // Reading empties the queue and so makes room for the rest; the digits run 0 to 9 over and over,
  // so a lost or swapped key shows in the comparison.
  for (int i = 0; i < TYPED; ++i) got += static_cast<char>(device().read_key());
  typist.join();
  EXPECT_EQ(got, keys) << "nothing dropped, nothing out of order";
}

// ---- tones ------------------------------------------------------------------

// The sound card the program's entry hands the device, as a fake that keeps
// the tones it is given and takes them or not.
std::vector<std::pair<unsigned, unsigned>> card_tones;
bool card_takes = false;

// SoundCard takes a plain function, which can't carry state, so what it records and what it
// answers are kept in the two variables above.
bool card_tone(unsigned hertz, unsigned milliseconds) {
  card_tones.push_back({hertz, milliseconds});
  return card_takes;
}

const SoundCard CARD = {card_tone};

struct ToneCase {
  const char* name;
  const SoundCard* card;
  bool card_takes;
  bool bell;
};

class Tones : public DeviceOnPty, public testing::WithParamInterface<ToneCase> {};

// A tone goes to the sound card with its delay's length; the bell rings only
// where the card refuses it, or there is none.
TEST_P(Tones, TheCardPlaysWhatItTakesAndTheBellRingsForTheRest) {
  const ToneCase& c = GetParam();
  // The fixture opened the device without a card; it is opened again with the one of this case.
  terminal_device_close();
  const char* error = nullptr;
  ASSERT_TRUE(terminal_device_open_fds(pty.slave, pty.slave, c.card, &error)) << error;
  // The record outlives each case, so tones from the one before must go.
  card_tones.clear();
  card_takes = c.card_takes;
  device().enter_full_screen();
  ASSERT_TRUE(pty.wait_for(TAKE));
  size_t before = pty.output().size();
  device().tone_start(440);
  // tone_start gives only the pitch. The length is known from this delay, so the card is asked for
  // {440, 20}.
  device().delay_ms(20);
  device().tone_stop();
  device().leave_full_screen();
  ASSERT_TRUE(pty.wait_for(LEAVE, before));
  std::string during = pty.output().substr(before);
  // Only the bytes before LEAVE are searched, so a bell counts only if it rang while the program
  // had the screen.
  EXPECT_EQ(during.substr(0, during.find(LEAVE)).find('\a') != std::string::npos, c.bell);
  using Played = std::vector<std::pair<unsigned, unsigned>>;
  // A card that refuses is still asked once, so its record is the same as that of one that plays.
  const Played played = c.card ? Played{{440, 20}} : Played{};
  EXPECT_EQ(card_tones, played);
}

INSTANTIATE_TEST_SUITE_P(Cards, Tones,
                         testing::Values(ToneCase{"NoCard", nullptr, false, true},
                                         ToneCase{"CardRefuses", &CARD, false, true},
                                         ToneCase{"CardTakes", &CARD, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- in a child, which the signals end -------------------------------------

// The child's own session, with the pseudo-terminal as its controlling
// terminal: keys typed there (Ctrl-C, Ctrl-Z) signal it as a shell's job.
void become_terminals_job(PseudoTerminal& pty) {
  close(pty.master);  // only the terminal's side holds it, so it can hang up
  // Has to come before TIOCSCTTY: only a session leader without a controlling terminal can be
  // given one. A child just forked leads no process group, so setsid can succeed.
  setsid();
  ioctl(pty.slave, TIOCSCTTY, 0);
}

// In the child: the terminal's job, with the device open on the terminal and
// the screen taken; ends with status 99 when the device can't open.
void open_full_screen_as_job(PseudoTerminal& pty) {
  become_terminals_job(pty);
  const char* error = nullptr;
  // _exit ends the child without running the exit handlers and buffered output it inherited from
  // the test program.
  if (!terminal_device_open_fds(pty.slave, pty.slave, nullptr, &error)) _exit(99);
  device().enter_full_screen();
}

enum class Ending { typed_ctrl_c, sigterm, sigquit, hang_up, crash };

struct EndingCase {
  const char* name;
  Ending ending;
  // The signal the child must be seen to die of, which differs from a normal exit with a status.
  int sig;
};

void PrintTo(const EndingCase& c, std::ostream* os) {
  *os << c.name;
}

class Endings : public testing::TestWithParam<EndingCase> {};

TEST_P(Endings, EndTheProgramByTheSignalWithTheTerminalGivenBack) {
  const EndingCase& c = GetParam();
  ScopedVariable term("TERM", TERM);
  PseudoTerminal pty;
  ASSERT_GE(pty.slave, 0);
  std::string shell_modes = terminal_modes_of(pty.slave);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    open_full_screen_as_job(pty);
    if (c.ending == Ending::sigterm) raise(SIGTERM);
    if (c.ending == Ending::sigquit) raise(SIGQUIT);
    if (c.ending == Ending::crash) raise(SIGSEGV);
    device().read_key();  // the signal is acted on here
    // Reached only if read_key returns; status 98 then fails the comparison with "signal N".
    _exit(98);
  }
  if (c.ending == Ending::hang_up) {
    // Waits up to five seconds for the child's first output, so the terminal doesn't vanish before
    // the device has opened.
    pollfd shown{pty.master, POLLIN, 0};
    EXPECT_EQ(poll(&shown, 1, 5000), 1) << "the program started";
    close(pty.master);  // the terminal goes away
    // Marks the descriptor as closed. The case ends below without checking modes or LEAVE, as the
    // terminal is gone.
    pty.master = -1;
    EXPECT_EQ(child_end(child), "signal " + std::to_string(c.sig));
    return;
  }
  pty.start_reading();
  ASSERT_TRUE(pty.wait_for(TAKE));
  // Byte 3 is Ctrl-C: the terminal driver turns it into SIGINT for the child, whose controlling
  // terminal this is.
  if (c.ending == Ending::typed_ctrl_c) pty.type("\003");
  EXPECT_EQ(child_end(child), "signal " + std::to_string(c.sig));
  EXPECT_EQ(terminal_modes_of(pty.slave), shell_modes);
  EXPECT_TRUE(pty.wait_for(LEAVE));
}

INSTANTIATE_TEST_SUITE_P(Cases, Endings,
                         testing::Values(EndingCase{"CtrlCTyped", Ending::typed_ctrl_c, SIGINT},
                                         EndingCase{"Sigterm", Ending::sigterm, SIGTERM},
                                         EndingCase{"Sigquit", Ending::sigquit, SIGQUIT},
                                         EndingCase{"HangUp", Ending::hang_up, SIGHUP},
                                         EndingCase{"Crash", Ending::crash, SIGSEGV}),
                         [](const testing::TestParamInfo<EndingCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(DeviceSuspended, CtrlZGivesTheTerminalBackAndFgTakesItAgain) {
  ScopedVariable term("TERM", TERM);
  PseudoTerminal pty;
  ASSERT_GE(pty.slave, 0);
  std::string shell_modes = terminal_modes_of(pty.slave);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    open_full_screen_as_job(pty);
    // One call spans the stop and the continue: it must return neither for Ctrl-Z nor for fg, only
    // for the q typed at the end.
    int key = device().read_key();
    terminal_device_close();
    _exit(key == 'q' ? 0 : 90);
  }
  pty.start_reading();
  ASSERT_TRUE(pty.wait_for(TAKE));
  pty.type("\032");
  // Ctrl-Z sends SIGTSTP, yet the stop seen is by SIGSTOP: the device first gives the terminal
  // back, and only then does the process stop.
  EXPECT_EQ(child_end(child, true), "stopped " + std::to_string(SIGSTOP));
  EXPECT_TRUE(pty.wait_for(LEAVE));
  EXPECT_EQ(terminal_modes_of(pty.slave), shell_modes);
  // The first TAKE is already in the output, so the second is looked for only from here.
  size_t stopped = pty.output().size();
  kill(child, SIGCONT);
  EXPECT_TRUE(pty.wait_for(TAKE, stopped)) << "taken again after fg";
  pty.type("q");
  EXPECT_EQ(child_end(child), "exit 0");
  EXPECT_EQ(terminal_modes_of(pty.slave), shell_modes);
}

}  // namespace
