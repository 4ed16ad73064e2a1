// Caps Lock's state as the page's key events report it. Every key event
// tells the state, but the Caps Lock key's own may tell it from before the
// key's toggle, or after it: Chromium on X11 tells the press the state
// before and the release on, whether it turned on or off; some systems send
// only one of the two events. So the key's press toggles the state known, and its
// release takes its report only where that differs from the state before
// the press; any other key's report is the truth.
#pragma once

struct CapsLockState {
  bool on = false;
  bool known = false;    // a report has been taken as it stands
  bool pressed = false;  // the key's press came, its release not yet
  bool before_press = false;
};

// Takes a key event: its DOM key name, whether it is a press, a press
// repeated by the key held, and the Caps Lock state it reports.
void caps_lock_take(CapsLockState& state, const char* key, bool press, bool repeat, bool reported);
