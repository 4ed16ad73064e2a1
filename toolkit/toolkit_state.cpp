/*
 * The one shared instance; the unlisted tone fields default to zero.
 */
#include "toolkit/toolkit_state.h"

ToolkitState toolkit_state = {0, false, 0};
