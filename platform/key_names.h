// The names of the keys the prompts take, as the program's key help writes
// them on the message lines ("ENTER: acepta. ESC: anula."), for a device that
// labels keys of its own. A character key is named by its character.
#pragma once

#include "platform/key_codes.h"

// The key's name in code page 437; null for a key no prompt takes by name
// (Tab, F1, Ctrl or Alt with a key) and for the control characters.
const char* key_name(KeyCode code);
