// The main menu bar, the program's top-level loop.
#pragma once

void run_main_menu();

// The frame of the main menu bar, rows 1 to 3.
void draw_menu_bar_frame();
