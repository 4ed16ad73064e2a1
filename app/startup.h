// The program from start to end: screen, seed, title line, settings, menu bar
// frame, main menu, and the screen given back.
#pragma once

// The identity texts shown on the title line.
inline constexpr const char* PROGRAM_NAME = "Memorilux";
inline constexpr const char* PROGRAM_VERSION = "2.1";
inline constexpr const char* PROGRAM_AUTHOR = "Autorix";
inline constexpr const char* PROGRAM_DATE = "Marzo 1998";

// Runs the program on the installed device; argv[1], when there is one, names
// the configuration file.
void run_program(int argc, const char* const* argv);

// The frame of the main menu bar, rows 1 to 3.
void draw_menu_bar_frame();
