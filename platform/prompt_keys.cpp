/*
 * Keeps one shared record of what the waiting prompt takes; each PromptKeysTold saves it,
 * overwrites it and restores it, so nested ones must end innermost first.
 */
#include "platform/prompt_keys.h"

namespace {

PromptKeys told_now = {};

// Copies a set ended by 0 (or none) into room for `room` keys and the end.
void copy_set(const KeyCode* from, KeyCode* to, int room) {
  int n = 0;
  for (; from && from[n] && n < room; ++n) to[n] = from[n];
  // Fits even after a cut: the arrays hold room + 1.
  to[n] = 0;
}

}  // namespace

const PromptKeys& prompt_keys() {
  return told_now;
}

PromptKeysTold::PromptKeysTold(const KeyCode* keys, const KeyCode* hotkeys, uint8_t takes,
                               const PromptList* list)
    : before(told_now) {
  copy_set(keys, told_now.keys, PROMPT_KEYS_ROOM);
  copy_set(hotkeys, told_now.hotkeys, PROMPT_HOTKEYS_ROOM);
  told_now.takes = takes;
  told_now.list = list ? *list : PromptList{};
  ++told_now.changes;
}

void PromptKeysTold::select(int32_t item) {
  told_now.list.selected = item;
}

PromptKeysTold::~PromptKeysTold() {
  // Taken before the restore, which would bring back the old count: 5 before, 6 while told, 7
  // after.
  uint32_t changes = told_now.changes + 1;
  told_now = before;
  told_now.changes = changes;
}
