// Must not compile with the toolkit's include directories: the game is above
// it. The toolkit's own header comes first and must be found.
#include "toolkit/screen.h"
// The header of the layer above, which must not be:
#include "app/settings.h"
