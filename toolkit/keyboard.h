// Keyboard input and the beep: key codes, key sets, Caps Lock, tones and the
// case maps of code page 437.
#pragma once

#include <cstdint>

#include "toolkit/toolkit_state.h"

using KeySet = const KeyCode*;  // ended by 0

// Key codes used by the toolkit and the game.
inline constexpr KeyCode KEY_BACKSPACE = 8;
inline constexpr KeyCode KEY_TAB = 9;
inline constexpr KeyCode KEY_ENTER = 13;
inline constexpr KeyCode KEY_ESC = 27;
inline constexpr KeyCode KEY_SPACE = 32;
inline constexpr KeyCode KEY_F1 = 256 + 59;
inline constexpr KeyCode KEY_F4 = 256 + 62;
inline constexpr KeyCode KEY_F5 = 256 + 63;
inline constexpr KeyCode KEY_HOME = 256 + 71;
inline constexpr KeyCode KEY_UP = 256 + 72;
inline constexpr KeyCode KEY_PGUP = 256 + 73;
inline constexpr KeyCode KEY_LEFT = 256 + 75;
inline constexpr KeyCode KEY_RIGHT = 256 + 77;
inline constexpr KeyCode KEY_END = 256 + 79;
inline constexpr KeyCode KEY_DOWN = 256 + 80;
inline constexpr KeyCode KEY_PGDN = 256 + 81;
inline constexpr KeyCode KEY_INS = 256 + 82;
inline constexpr KeyCode KEY_DEL = 256 + 83;

// The tone that refuses a key outside the accepted set.
inline constexpr uint16_t REJECT_TONE_HZ = 50;
inline constexpr double REJECT_TONE_SECONDS = 0.1;

KeyCode read_key();
KeyCode key_in_set(KeyCode code, KeySet set);
KeyCode wait_key_in_set(KeySet set);
KeyCode poll_key_in_set(KeySet set);
bool caps_lock_active();
bool beep(uint16_t frequency, double seconds);
void beep_reject();  // the 50 Hz, 0.1 s tone of a refused key
int to_upper_cp437(int c);
int to_lower_cp437(int c);
