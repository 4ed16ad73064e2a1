// The keys the waiting prompt takes, for a device that offers keys of its own
// (the page's on-screen keys, on a phone). Each prompt of the toolkit tells
// them while it waits, through a PromptKeysTold it holds; a device reads
// prompt_keys() when it presents the screen. Empty while no prompt waits
// (the number shown for its second). The terminal and the window don't read
// it.
#pragma once

#include <cstdint>

#include "platform/key_codes.h"

// The most keys, and the most hotkey letters, one prompt tells; more are cut.
inline constexpr int PROMPT_KEYS_ROOM = 16;
inline constexpr int PROMPT_HOTKEYS_ROOM = 36;

// What a prompt takes besides its keys, as bits of PromptKeys::takes.
inline constexpr uint8_t PROMPT_TAKES_TEXT = 1;     // every character 32 to 254, typed
inline constexpr uint8_t PROMPT_ASKS_NUMBER = 2;    // its value is a number: digits suit it
inline constexpr uint8_t PROMPT_TAKES_ANY_KEY = 4;  // any key; `keys` holds those to offer

struct PromptKeys {
  KeyCode keys[PROMPT_KEYS_ROOM + 1];  // ended by 0: Enter, Esc, the moves...
  // A menu's hotkeys, each letter as its item shows it (either case is
  // taken), first item first; ended by 0.
  KeyCode hotkeys[PROMPT_HOTKEYS_ROOM + 1];
  uint8_t takes;     // PROMPT_TAKES_* and PROMPT_ASKS_* bits
  uint32_t changes;  // counts every change, so a device can tell one at a glance
};

// What the device reads: the keys of the prompt that waits now.
const PromptKeys& prompt_keys();

// Tells the prompt's keys (copied: the arrays may go when it returns) for as
// long as it lives, then brings back what was told before it.
struct PromptKeysTold {
  PromptKeysTold(const KeyCode* keys, const KeyCode* hotkeys, uint8_t takes);
  ~PromptKeysTold();
  PromptKeysTold(const PromptKeysTold&) = delete;
  PromptKeysTold& operator=(const PromptKeysTold&) = delete;

  PromptKeys before;
};
