// The command line: an optional configuration file, or an option answered on
// standard output (or standard error) before the screen is ever touched.
#pragma once

#include <cstdio>

#include "app/exit_status.h"

enum class CommandAction { run, show_help, show_version, show_history, export_history, bad_option };

struct CommandLine {
  CommandAction action;
  const char* config_file;  // run: the file named, or null for the default one
  const char* bad_option;   // bad_option: the argument as given
  bool window;              // run: --ventana came first, the game wants a window
};

// Only the first argument counts: -h or --help, --version, --historial (the
// record of games) or --historial=csv (the record for export), "--" (the next
// argument is the file, even when it starts with '-'), another word starting
// with '-' (an unknown option), or the configuration file. Later arguments
// are ignored. A first --ventana (or several) asks for the window and lets the
// next argument count instead.
CommandLine parse_command_line(int argc, const char* const* argv);

// Prints the help, the version or the record of games on out, or the error
// for an unknown option on err, and returns the exit status.
int answer_command_line(const CommandLine& command, std::FILE* out, std::FILE* err);
