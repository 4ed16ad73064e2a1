// The keys the waiting prompt takes, for a device that offers keys of its own
// (the page's on-screen keys, on a phone). Each prompt of the toolkit tells
// them while it waits, through a PromptKeysTold it holds; a device reads
// prompt_keys() when it presents the screen. Empty while no prompt waits
// (the number shown for its second). A menu also tells where its list stands
// and which of its items is selected, for a device that reads the screen out
// to those who can't see it (the page). The terminal and the window read
// neither.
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

// The menu that waits: its rectangle on screen, all its items (a list that
// scrolls shows only some) and the one selected. count 0: no menu waits.
struct PromptList {
  uint8_t top, left, bottom, right;  // inclusive
  int32_t count;
  int32_t selected;  // 1..count
  bool across;       // a bar: its items side by side on one row

  friend bool operator==(const PromptList&, const PromptList&) = default;
};

struct PromptKeys {
  KeyCode keys[PROMPT_KEYS_ROOM + 1];  // ended by 0: Enter, Esc, the moves...
  // A menu's hotkeys, each letter as its item shows it (either case is
  // taken), first item first; ended by 0.
  KeyCode hotkeys[PROMPT_HOTKEYS_ROOM + 1];
  uint8_t takes;     // PROMPT_TAKES_* and PROMPT_ASKS_* bits
  uint32_t changes;  // counts every change of the above, so a device can tell one at a glance
  PromptList list;   // the menu's, when the prompt is a menu
};

// What the device reads: the keys of the prompt that waits now.
const PromptKeys& prompt_keys();

// Tells the prompt's keys (copied: the arrays may go when it returns), and a
// menu's list, for as long as it lives, then brings back what was told
// before it. A prompt that is no menu tells no list.
struct PromptKeysTold {
  PromptKeysTold(const KeyCode* keys, const KeyCode* hotkeys, uint8_t takes,
                 const PromptList* list = nullptr);
  ~PromptKeysTold();
  // The menu's selection moved: told at once, the keys left as they are.
  void select(int32_t item);
  PromptKeysTold(const PromptKeysTold&) = delete;
  PromptKeysTold& operator=(const PromptKeysTold&) = delete;

  PromptKeys before;
};
