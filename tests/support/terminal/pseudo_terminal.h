// A pseudo-terminal a test opens for itself, so the terminal device's units
// run on a real terminal without tmux: the program's side (slave) is handed
// to the code under test, the test plays the terminal on the other (master):
// it types keys there and reads what the program wrote.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct PseudoTerminal {
  PseudoTerminal(int rows = 25, int cols = 80);
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int master = -1;  // the terminal's side: -1 when none could be opened
  int slave = -1;   // the program's side

  // Sets the size the program's side reads (the test raises SIGWINCH itself:
  // the test process is not the terminal's foreground).
  void resize(int rows, int cols);
  // Keys typed: bytes as the terminal sends them.
  void type(const std::string& bytes);

  // What the program writes is gathered by a thread of the test from here on
  // (start it after any fork, in the parent only).
  void start_reading();
  // Everything written so far.
  std::string output();
  // Waits until the output from position from on contains text; false after
  // the timeout.
  bool wait_for(const std::string& text, size_t from = 0,
                std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
  // Waits until no process holds the program's side any more and all it
  // wrote has been read; false after the timeout.
  bool wait_closed(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
  // Ends the program's side for this process (the reader stops once no
  // process holds it).
  void close_slave();

 private:
  void read_loop();
  std::thread reader;
  std::mutex lock;
  std::condition_variable more;
  std::string written;
  bool ended = false;
};

// The program's side's modes now, as a comparable string of their fields.
std::string terminal_modes_of(int fd);

// Waits for a child to end and describes how: "exit N", "signal N" or
// "stopped N" (untraced: a stop counts too). A child still running after 10 s
// is killed and so described.
std::string child_end(pid_t child, bool untraced = false);
