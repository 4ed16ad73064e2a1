/*
 * Turns SDL key presses and typed text into the device's key codes by two routes. A press goes
 * through fixed keys, then the extended table, then the keypad, then Ctrl with a letter; an answer
 * of 0 leaves its character to the text route, which converts UTF-8 to code page 437. No state is
 * kept between events.
 */
#include "platform/window/window_keys.h"

#include <SDL_keycode.h>

#include <cstring>

#include "platform/cp437.h"
#include "platform/device.h"
#include "platform/key_codes.h"

namespace {

struct KeyScan {
  int32_t sdl_key;
  KeyCode code;
};

// Keys that give an extended code.
constexpr KeyScan EXTENDED_KEYS[] = {
    {SDLK_F1, KEY_F1},         {SDLK_F2, KEY_F2},       {SDLK_F3, KEY_F3},
    {SDLK_F4, KEY_F4},         {SDLK_F5, KEY_F5},       {SDLK_F6, KEY_F6},
    {SDLK_F7, KEY_F7},         {SDLK_F8, KEY_F8},       {SDLK_F9, KEY_F9},
    {SDLK_F10, KEY_F10},       {SDLK_F12, KEY_F12},     {SDLK_HOME, KEY_HOME},
    {SDLK_UP, KEY_UP},         {SDLK_PAGEUP, KEY_PGUP}, {SDLK_LEFT, KEY_LEFT},
    {SDLK_RIGHT, KEY_RIGHT},   {SDLK_END, KEY_END},     {SDLK_DOWN, KEY_DOWN},
    {SDLK_PAGEDOWN, KEY_PGDN}, {SDLK_INSERT, KEY_INS},  {SDLK_DELETE, KEY_DEL},
};

// The keypad with Num Lock off: the keys printed under the digits.
constexpr KeyScan KEYPAD_KEYS[] = {
    {SDLK_KP_7, KEY_HOME},  {SDLK_KP_8, KEY_UP},       {SDLK_KP_9, KEY_PGUP}, {SDLK_KP_4, KEY_LEFT},
    {SDLK_KP_6, KEY_RIGHT}, {SDLK_KP_1, KEY_END},      {SDLK_KP_2, KEY_DOWN}, {SDLK_KP_3, KEY_PGDN},
    {SDLK_KP_0, KEY_INS},   {SDLK_KP_PERIOD, KEY_DEL},
};

bool is_keypad_digit_key(int32_t key) {
  // SDL numbers the keypad's 0 right after its 9, so the range from 1 to 0 covers all ten digits.
  return (key >= SDLK_KP_1 && key <= SDLK_KP_0) || key == SDLK_KP_PERIOD;
}

}  // namespace

int window_key_code(int32_t sdl_key, uint16_t sdl_mod) {
  bool shift = (sdl_mod & KMOD_SHIFT) != 0;
  bool ctrl = (sdl_mod & KMOD_CTRL) != 0;
  // AltGr counts as Alt, so AltGr held together with Ctrl and a letter doesn't give a control
  // code.
  bool alt = (sdl_mod & (KMOD_ALT | KMOD_MODE)) != 0;
  switch (sdl_key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KEY_ENTER;
    case SDLK_ESCAPE:
      return KEY_ESC;
    case SDLK_BACKSPACE:
      return KEY_BACKSPACE;
    case SDLK_TAB:
      return shift ? KEY_SHIFT_TAB : KEY_TAB;
    default:
      break;
  }
  for (const KeyScan& k : EXTENDED_KEYS)
    if (k.sdl_key == sdl_key) return k.code;
  if (is_keypad_digit_key(sdl_key)) {
    if (sdl_mod & KMOD_NUM) return 0;  // the digit comes as typed text
    for (const KeyScan& k : KEYPAD_KEYS)
      if (k.sdl_key == sdl_key) return k.code;
    return 0;  // the 5 gives nothing
  }
  // Ctrl with a letter gives the control code, as the PC's keyboard does.
  if (ctrl && !alt && sdl_key >= SDLK_a && sdl_key <= SDLK_z) return sdl_key - SDLK_a + 1;
  return 0;
}

int window_text_codes(const char* utf8, int* out, int max) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
  int n = static_cast<int>(std::strlen(utf8));
  int count = 0;
  for (int i = 0; i < n && count < max;) {
    char32_t c = 0;
    int length = utf8_decode(bytes + i, n - i, &c);
    int code = length > 0 ? unicode_to_cp437(c) : -1;
    // A code of 0 is stored as KEY_UNMAPPABLE too, as is a sequence that doesn't decode; that one
    // is skipped a single byte at a time, so the loop moves on.
    out[count++] = code > 0 ? code : KEY_UNMAPPABLE;
    i += length > 0 ? length : 1;
  }
  return count;
}

bool window_caps_lock(uint16_t sdl_mod) {
  return (sdl_mod & KMOD_CAPS) != 0;
}

bool window_is_full_screen_toggle(int32_t sdl_key, uint16_t sdl_mod) {
  // window_key_code answers KEY_ENTER for Alt+Enter and 0 for F11, so the toggle has to be asked
  // for separately.
  bool alt = (sdl_mod & KMOD_ALT) != 0;
  return sdl_key == SDLK_F11 || (alt && (sdl_key == SDLK_RETURN || sdl_key == SDLK_KP_ENTER));
}
