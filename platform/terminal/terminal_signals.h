// Signals for a program that owns its screen and keyboard.
//
// Quit, job-control and resize signals only leave a note in a pipe (the
// self-pipe way): the device's wait watches the pipe's read end alongside its
// input and acts on the notes in its own time, where anything may be done.
//
// A fatal signal can't wait for that: its handler gives the terminal back at
// once with async-signal-safe calls only (the prepared leaving bytes written,
// the saved modes set) and ends the process by the same signal. It runs on a
// stack of its own, so a stack overflow is handled too.
#pragma once

#include <signal.h>

#include <cstddef>

#include "platform/terminal/terminal_modes.h"

// Each asks the program to end, as the signal would end it.
inline constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2};
// Stop (Ctrl-Z), continued, resized.
inline constexpr int JOB_SIGNALS[] = {SIGTSTP, SIGCONT, SIGWINCH};
// A file-size limit's SIGXFSZ is none of them: the record ignores it, so
// that its write fails with EFBIG as on a full disk.
inline constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE,  SIGILL,
                                        SIGABRT, SIGSYS, SIGTRAP, SIGXCPU};

// Makes the pipe and installs the handlers of quit, job and fatal signals
// (SIGPIPE ignored); false when the pipe can't be made.
bool signal_notes_open();
// Quit and job signals back to their defaults, the pipe closed. The fatal
// handlers stay: they restore only what crash_restore_prepare was told.
void signal_notes_close();
// The pipe's read end to wait on, -1 when not open.
int signal_notes_fd();
// The signals noted since the last call, oldest first, without waiting;
// answers how many were put in signals (at most max).
int signal_notes_take(int* signals, int max);

// What a fatal signal gives back: leaving_bytes written to out_fd while the
// screen is taken (cut to what fits), and modes. Bytes and modes are copied.
inline constexpr size_t CRASH_RESTORE_MAX = 256;
void crash_restore_prepare(int out_fd, const char* leaving_bytes, size_t length,
                           const TerminalModes& modes);
// Whether the program's screen is on the terminal: the leaving bytes are
// written only then.
void crash_restore_screen_taken(bool taken);
// Nothing to give back any more.
void crash_restore_forget();
