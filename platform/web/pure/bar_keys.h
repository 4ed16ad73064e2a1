// The keys of the waiting prompt as the page's on-screen keys name them: by
// the game's own key names (key_names.h), and back from a name to the key.
#pragma once

#include <string>

#include "platform/key_codes.h"
#include "platform/prompt_keys.h"

// The names of the prompt's keys in UTF-8, each ended by a newline, in the
// prompt's order; keys with no name are left out. Its hotkeys are not among
// them: a menu's letters are typed.
std::string bar_key_names(const PromptKeys& told);

// What the prompt takes besides its keys, as words separated by spaces:
// "text" (typed characters), "number" (digits suit it), "any" (any key).
std::string bar_takes_names(uint8_t takes);

// The key of the prompt that has that name, or 0 where none has: a key of a
// bar drawn for an earlier prompt is no key now.
KeyCode bar_key_code(const PromptKeys& told, const char* name);
