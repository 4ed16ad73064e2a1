// Must not compile with the platform's include directories: the toolkit is
// above it. The platform's own header comes first and must be found.
#include "platform/screen_model.h"
// The header of the layer above, which must not be:
#include "toolkit/screen.h"
