// The main menu bar, the program's top-level loop.
#pragma once

void run_main_menu();

// The frame of the main menu bar, single and green.
void draw_menu_bar_frame();

// The main menu's bar is up, waiting for a choice: leaving the program now
// loses nothing.
bool main_menu_bar_up();
