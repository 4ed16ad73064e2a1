/*
 * Raises real signals and checks what the handlers make of them. Tests built on Notes open the
 * notes first and read them back with take_notes, because the default action of a signal such as
 * SIGTERM would end the test itself. Where a process has to end, a forked child does it and
 * child_end gives the outcome as text, such as "signal 15" or "exit 156". The fatal cases also
 * give the child a pseudo terminal and compare its modes and output with what the shell had.
 */
#include "platform/terminal/terminal_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kit/process_end.h"
#include "support/terminal/pseudo_terminal.h"

namespace {

std::vector<int> take_notes() {
  int notes[64];
  int n = signal_notes_take(notes, 64);
  return std::vector<int>(notes, notes + n);
}

// A failed ASSERT in SetUp skips the test body, so nothing is raised while the default actions
// still hold.
struct Notes : testing::Test {
  void SetUp() override { ASSERT_TRUE(signal_notes_open()); }
  void TearDown() override { signal_notes_close(); }
};

TEST_F(Notes, QuitAndJobSignalsOnlyLeaveANoteInOrder) {
  // Each of these would end or stop the test without the handlers.
  raise(SIGTERM);
  raise(SIGWINCH);
  raise(SIGINT);
  raise(SIGHUP);
  raise(SIGTSTP);
  // raise() returns only once the handler has run, so the order of the calls is the order of the
  // notes.
  EXPECT_EQ(take_notes(), (std::vector<int>{SIGTERM, SIGWINCH, SIGINT, SIGHUP, SIGTSTP}));
  EXPECT_EQ(take_notes(), std::vector<int>{}) << "each note is taken once";
}

TEST_F(Notes, AWaitOnThePipeWakesForANote) {
  pollfd p{signal_notes_fd(), POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0) << "nothing noted yet";
  raise(SIGQUIT);
  EXPECT_EQ(poll(&p, 1, 1000), 1);
  EXPECT_EQ(take_notes(), std::vector<int>{SIGQUIT});
}

// Repeats of one signal aren't merged: of three notes the first call takes two and the third stays
// for the next.
TEST_F(Notes, TakesNoMoreThanAsked) {
  for (int i = 0; i < 3; ++i) raise(SIGUSR1);
  int notes[2];
  EXPECT_EQ(signal_notes_take(notes, 2), 2);
  EXPECT_EQ(take_notes(), std::vector<int>{SIGUSR1});
}

TEST(SignalNotes, ClosedTheyEndTheProcessAgainAsBefore) {
  ASSERT_TRUE(signal_notes_open());
  signal_notes_close();
  EXPECT_EQ(signal_notes_fd(), -1);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    raise(SIGTERM);
    // Reached only if SIGTERM didn't end the child, which then reports an exit instead of a
    // signal.
    _exit(0);
  }
  EXPECT_EQ(child_end(child), "signal " + std::to_string(SIGTERM));
}

TEST(EndProcessBySignal, EndsByTheSignalOrWithItsExitStatus) {
  struct {
    int sig;
    std::string end;
  } cases[] = {{SIGTERM, "signal 15"},
               {SIGHUP, "signal 1"},
               // A signal whose default is to be ignored still ends it, as 128 + N.
               {SIGWINCH, "exit " + std::to_string(128 + SIGWINCH)}};
  for (const auto& c : cases) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(c.sig, SIG_IGN);  // even where it was ignored
      sigset_t set;
      sigemptyset(&set);
      sigaddset(&set, c.sig);
      sigprocmask(SIG_BLOCK, &set, nullptr);  // or blocked
      // Nothing follows this call, so it must not return: the child would go on round the loop as
      // a second test process.
      end_process_by_signal(c.sig);
    }
    EXPECT_EQ(child_end(child), c.end) << strsignal(c.sig);
  }
}

// ---- the fatal signals, each in a child of its own -------------------------

constexpr char LEAVING[] = "\033[?1049l(leaving)";

// Using the volatile frame after the inner call keeps the recursion from becoming a loop. Starting
// at 1 and counting up, depth doesn't reach 0 before the stack is used up.
[[gnu::noinline]] unsigned overflow_stack(unsigned depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return depth == 0 ? 0 : overflow_stack(depth + 1) + frame[0];
}

enum class Crash { segv, abort, stack_overflow };

struct FatalCase {
  const char* name;
  Crash crash;
  bool screen_taken;
  int sig;
};

void PrintTo(const FatalCase& c, std::ostream* os) {
  *os << c.name;
}

class FatalSignals : public testing::TestWithParam<FatalCase> {};

TEST_P(FatalSignals, GiveTheTerminalBackThenEndByTheSameSignal) {
  const FatalCase& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  if (c.crash == Crash::stack_overflow) GTEST_SKIP() << "the sanitizer catches the overflow itself";
#endif
  PseudoTerminal pty;
  ASSERT_GE(pty.slave, 0);
  std::string shell_modes = terminal_modes_of(pty.slave);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TerminalModes modes;
    // Exit 99 means the setup failed and 98 below that the crash didn't happen; neither can pass
    // for a signal.
    if (!signal_notes_open() || !terminal_modes_save(modes, pty.slave)) _exit(99);
    crash_restore_prepare(pty.slave, LEAVING, sizeof LEAVING - 1, modes);
    crash_restore_screen_taken(c.screen_taken);
    terminal_modes_take(modes);
    if (c.crash == Crash::segv) raise(SIGSEGV);
    if (c.crash == Crash::abort) std::abort();
    if (c.crash == Crash::stack_overflow) overflow_stack(1);
    _exit(98);
  }
  pty.start_reading();
  EXPECT_EQ(child_end(child), "signal " + std::to_string(c.sig));
  EXPECT_EQ(terminal_modes_of(pty.slave), shell_modes);
  // The master side sees the end only when no slave descriptor is left open, so the parent's own
  // goes too, after the modes were read through it.
  pty.close_slave();
  ASSERT_TRUE(pty.wait_closed());
  EXPECT_EQ(pty.output(), c.screen_taken ? std::string(LEAVING) : std::string());
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, FatalSignals,
    testing::Values(FatalCase{"Segfault", Crash::segv, true, SIGSEGV},
                    FatalCase{"Abort", Crash::abort, true, SIGABRT},
                    FatalCase{"StackOverflowOnItsOwnStack", Crash::stack_overflow, true, SIGSEGV},
                    FatalCase{"BeforeTheScreenIsTakenOnlyTheModes", Crash::segv, false, SIGSEGV}),
    [](const testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

}  // namespace
