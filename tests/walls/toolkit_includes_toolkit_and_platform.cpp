// Compiles with the toolkit's include directories: the toolkit sees its own
// headers and the platform's.
#include "platform/screen_model.h"
#include "toolkit/screen.h"
