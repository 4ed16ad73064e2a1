#include "app/main_menu.h"

#include "toolkit/keyboard.h"

void run_main_menu() { read_key(); }
