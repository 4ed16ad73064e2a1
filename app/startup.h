// The program from start to end: screen, seed, title line, settings, menu bar
// frame, main menu, and the screen given back.
#pragma once

// Runs the program on the installed device; argv[1], when there is one, names
// the configuration file.
void run_program(int argc, const char* const* argv);
