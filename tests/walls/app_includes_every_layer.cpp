// Compiles with the game's include directories: the game sees every layer.
#include "app/settings.h"
#include "platform/screen_model.h"
#include "toolkit/screen.h"
