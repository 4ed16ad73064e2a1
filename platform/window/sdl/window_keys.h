// The window's keys as the PC gives them: SDL key presses, releases and typed
// text in, key codes of the platform's device out.
//
// A press that the PC gives a code of its own (Alt+S, Ctrl+Left, F5) gives
// that code, and the text the desktop may send for the same press (the "s" of
// Alt+S) is not typed. A character key without Ctrl or Alt gives nothing
// itself: its character comes as the text, composed by the desktop's layout.
// A key is known by its symbol where that is one of the PC's (the US
// layout's letters, digits and punctuation), else by its place, as the PC
// knows every key: on a Spanish layout Alt+ñ is Alt+; and Ctrl with the key
// right of P is Ctrl+[, Esc.
// Where the desktop knows best what a key means (the keypad: Num Lock; the
// right Alt: AltGr or Alt), the text decides. The desktop sends a press's
// text right after the press, so the text that belongs to a press is the
// event that follows it. Typed text gives its characters' codes
// (platform/vga/typed_text.h).
#pragma once

#include <cstdint>

// The most codes one event gives.
inline constexpr int WINDOW_KEYS_MAX_CODES = 32;

// What a press leaves for the event after it.
enum class PressText : uint8_t {
  typed,    // the press's text, if any, is typed
  ignored,  // the press gave its own code, or nothing: its text isn't typed
  // The press gives code unless a text other than the key's own character
  // follows it: the keypad's cursor key or digit as Num Lock and Shift say,
  // AltGr's character.
  code_or_text,
};

// The keyboard between events.
struct WindowKeyboard {
  PressText press_text;
  int code;             // for code_or_text
  char32_t own_text;    // for code_or_text: the key's own character, or 0
  unsigned alt_number;  // the number typed on the keypad with Alt held, modulo 256
};

void window_keys_clear(WindowKeyboard& k);

// Each answers how many codes it stored in out (room for WINDOW_KEYS_MAX_CODES).
// A press is told by SDL's key symbol, scan code (the key's place) and modifiers.
int window_keys_press(WindowKeyboard& k, int32_t sdl_key, int sdl_scancode, uint16_t sdl_mod,
                      int* out);
int window_keys_release(WindowKeyboard& k, int32_t sdl_key, uint16_t sdl_mod, int* out);
int window_keys_text(WindowKeyboard& k, const char* utf8, int* out);
// The events there are have all been handled: a press's text, not come with
// it, won't come.
int window_keys_settle(WindowKeyboard& k, int* out);

// The PC code of a key pressed with the modifiers held, or 0 when the press
// gives none of its own: a character key without Ctrl or Alt (its character
// comes as typed text), a key that has no code with these modifiers, or a
// modifier key. The keypad's digits give their characters where Num Lock,
// reversed by Shift, says so, as the PC does.
int window_key_code(int32_t sdl_key, int sdl_scancode, uint16_t sdl_mod);

// The Caps Lock state in SDL's modifier state.
bool window_caps_lock(uint16_t sdl_mod);

// Alt+Enter and F11 alone: switch between a window and full screen.
bool window_is_full_screen_toggle(int32_t sdl_key, uint16_t sdl_mod);
