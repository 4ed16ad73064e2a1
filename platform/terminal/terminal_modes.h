// The terminal's modes (termios): read as the program found them, the
// program's own made from them, and given back exactly as found.
#pragma once

#include <termios.h>

struct TerminalModes {
  int fd;           // the terminal whose modes these are
  bool have;        // they could be read: fd is a terminal
  termios saved;    // as found
  termios program;  // the program's own
};

// Reads the modes of the terminal on fd and makes the program's from them;
// false (and nothing to give back) when fd is not a terminal.
bool terminal_modes_save(TerminalModes& m, int fd);

// Keys one by one without echo, Ctrl-C and Ctrl-Z still signals. The key
// decoder needs the bytes the keys send: no flow control taking Ctrl-S and
// Ctrl-Q, no changes to carriage returns, all eight bits. The output writer
// moves with carriage returns and line feeds: they must arrive as sent.
termios terminal_program_modes(const termios& found);

// The program's modes, once what was written has gone out.
void terminal_modes_take(const TerminalModes& m);
// The modes as found, once what was written has gone out. Async-signal-safe.
void terminal_modes_give_back(const TerminalModes& m);
