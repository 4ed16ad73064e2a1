// Keyboard input and the beep: reading key codes, key sets, Caps Lock, tones
// and the case maps of code page 437.
#pragma once

#include <cstdint>

#include "platform/key_codes.h"
#include "toolkit/toolkit_state.h"

using KeySet = const KeyCode*;  // ended by 0

// The tone that refuses a key outside the accepted set.
inline constexpr uint16_t REJECT_TONE_HZ = 50;
inline constexpr double REJECT_TONE_SECONDS = 0.1;

KeyCode read_key();
KeyCode key_in_set(KeyCode code, KeySet set);
KeyCode wait_key_in_set(KeySet set);
KeyCode poll_key_in_set(KeySet set);
bool caps_lock_active();
bool beep(uint16_t frequency, double seconds);
// The 50 Hz, 0.1 s tone of a refused key, unless refused keys have taken about
// a second of tones with no pause: then the key is refused silently.
void beep_reject();
int to_upper_cp437(int c);
int to_lower_cp437(int c);
