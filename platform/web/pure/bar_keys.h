// The keys of the waiting prompt as the page's on-screen keys name them: by
// the game's own key names (key_names.h), and back from a name to the key.
#pragma once

#include "platform/key_codes.h"
#include "platform/prompt_keys.h"

// Room for the names of a prompt's keys, each ended by a newline, and the end.
inline constexpr int BAR_KEY_NAME_LONGEST = 9;  // "IZQUIERDA"
inline constexpr int BAR_KEY_NAMES_ROOM = PROMPT_KEYS_ROOM * (BAR_KEY_NAME_LONGEST + 1) + 1;

// Writes into `out` the names of the prompt's keys in its order, each ended
// by a newline. Left out: keys with no name and characters beyond ASCII,
// which are typed, as are a menu's hotkeys.
void bar_key_names(const PromptKeys& told, char (&out)[BAR_KEY_NAMES_ROOM]);

// What the prompt takes besides its keys, as words separated by spaces:
// "text" (typed characters), "number" (digits suit it), "any" (any key).
const char* bar_takes_names(uint8_t takes);

// The key of the prompt that has that name, or 0 where none has: a key of a
// bar drawn for an earlier prompt is no key now.
KeyCode bar_key_code(const PromptKeys& told, const char* name);
