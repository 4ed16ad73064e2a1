/*
 * Folds key events, in the order they come, into one state that the caller keeps.
 */
#include "platform/web/pure/caps_lock.h"

#include <cstring>

void caps_lock_take(CapsLockState& state, const char* key, bool press, bool repeat, bool reported) {
  if (std::strcmp(key, "CapsLock") != 0) {
    state.on = reported;
    state.known = true;
    state.pressed = false;
    return;
  }
  if (press) {
    if (repeat) return;
    state.before_press = state.on;
    state.pressed = true;
    // Before any report the state is the press's own.
    state.on = state.known ? !state.on : reported;
    return;
  }
  // From off, a press gives on; a release reporting off matches before_press and changes nothing.
  bool before = state.pressed ? state.before_press : state.on;
  if (reported != before) state.on = reported;
  state.pressed = false;
}
