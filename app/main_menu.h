// The main menu bar, the program's top-level loop.
#pragma once

void run_main_menu();
