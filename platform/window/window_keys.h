// The window's keys as the PC gives them: SDL key presses and typed text in,
// key codes of the platform's device out.
#pragma once

#include <cstdint>

// The PC code of a key press (SDL key code and modifier state), or 0 when the
// press gives none: printable characters arrive as typed text instead, and
// the keypad's digits do so while Num Lock is on.
int window_key_code(int32_t sdl_key, uint16_t sdl_mod);

// The codes of typed text (UTF-8, one or more characters composed by the
// desktop): each character's code page 437 code, or KEY_UNMAPPABLE when the
// code page lacks it. Answers how many codes it stored (at most max).
int window_text_codes(const char* utf8, int* out, int max);

// The Caps Lock state in SDL's modifier state.
bool window_caps_lock(uint16_t sdl_mod);

// Alt+Enter and F11: switch between a window and full screen.
bool window_is_full_screen_toggle(int32_t sdl_key, uint16_t sdl_mod);
