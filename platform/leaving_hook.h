// What the program does when it is left, for a device that ends the program
// on the user's behalf (the window closed from the desktop) instead of
// returning to it: the platform can't call the program, so the program's entry
// installs it here and such a device runs it just before the process ends.
#pragma once

using LeavingHook = void (*)();

void set_leaving_hook(LeavingHook hook);
// Runs the hook installed, if any.
void run_leaving_hook();
