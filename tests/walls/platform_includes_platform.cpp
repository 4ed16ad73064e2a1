// Compiles with the platform's include directories: the platform sees its own headers.
#include "platform/screen_model.h"
