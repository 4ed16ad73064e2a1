/*
 * Checks that the terminal's modes are saved, changed for the program and restored exactly, on a
 * real pseudo-terminal, on a pipe, and as a plain calculation on a termios value. The calls go in
 * the order save, take, give back.
 */
#include "platform/terminal/terminal_modes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/terminal/pseudo_terminal.h"

namespace {

TEST(TerminalModes, TakenAsTheProgramNeedsAndGivenBackExactly) {
  PseudoTerminal pty;
  ASSERT_GE(pty.slave, 0);
  // A shell's modes with a few oddities the program must keep for it.
  termios shell{};
  ASSERT_EQ(tcgetattr(pty.slave, &shell), 0);
  // Switches on what the program has to switch off, so the checks below can't pass by chance.
  shell.c_iflag |= IXON | ICRNL;
  shell.c_oflag |= OPOST | ONLCR;
  shell.c_lflag |= ICANON | ECHO | ECHOE;
  shell.c_cc[VERASE] = 8;
  ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &shell), 0);
  std::string before = terminal_modes_of(pty.slave);

  TerminalModes m;
  ASSERT_TRUE(terminal_modes_save(m, pty.slave));
  terminal_modes_take(m);
  termios taken{};
  ASSERT_EQ(tcgetattr(pty.slave, &taken), 0);
  EXPECT_EQ(taken.c_lflag & (ICANON | ECHO), 0u) << "keys one by one, no echo";
  EXPECT_NE(taken.c_lflag & ISIG, 0u) << "Ctrl-C and Ctrl-Z stay signals";
  EXPECT_EQ(taken.c_iflag & (IXON | ICRNL), 0u) << "Ctrl-S, Ctrl-Q and Enter as typed";
  EXPECT_EQ(taken.c_oflag & ONLCR, 0u) << "a line feed is a move down";
  EXPECT_EQ(taken.c_cc[VMIN], 1);
  EXPECT_EQ(taken.c_cc[VERASE], 8) << "what it doesn't need stays";

  terminal_modes_give_back(m);
  EXPECT_EQ(terminal_modes_of(pty.slave), before);
}

TEST(TerminalModes, NothingIsTakenOrGivenBackWhereThereIsNoTerminal) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  TerminalModes m;
  EXPECT_FALSE(terminal_modes_save(m, p[0]));
  // The failed save must leave m in a state where taking and giving back do nothing.
  terminal_modes_take(m);  // harmless
  terminal_modes_give_back(m);
  close(p[0]);
  close(p[1]);
}

TEST(TerminalModes, TheProgramsModesKeepEightBitsAndTheLineSettings) {
  termios found{};
  // Of these input flags only BRKINT survives; the others would strip or change typed bytes, or
  // hold the flow.
  found.c_iflag = ISTRIP | INLCR | IGNCR | IXOFF | BRKINT;
  found.c_oflag = OPOST | OCRNL | ONLRET;
  found.c_cflag = CS8 | CREAD | B38400;
  found.c_lflag = ECHONL | IEXTEN;
  termios t = terminal_program_modes(found);
  EXPECT_EQ(t.c_iflag, static_cast<tcflag_t>(BRKINT));
  EXPECT_EQ(t.c_oflag, static_cast<tcflag_t>(OPOST));
  EXPECT_EQ(t.c_cflag, found.c_cflag);
  // ECHONL goes and IEXTEN stays. ISIG is added for the signal keys, and NOFLSH so that a signal
  // doesn't discard keys already typed.
  EXPECT_EQ(t.c_lflag, static_cast<tcflag_t>(IEXTEN | ISIG | NOFLSH));
  EXPECT_EQ(t.c_cc[VTIME], 0);
}

}  // namespace
