// The window module, loaded once. Two units define it and the build takes
// one: module_load.cpp, which finds the module beside the program or where
// it is installed, checks it and loads it; module_absent.cpp, for a build
// without the window, which has none.
#pragma once

#include "platform/window/window_module.h"

// The module, loaded at the first call; null when there is none, and then
// *why says why in one line for the user.
const WindowModule* window_module_load(const char** why);
