#include "platform/window/window_keys.h"

#include <SDL_keycode.h>

#include <cstring>

#include "platform/cp437.h"
#include "platform/device.h"

namespace {

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_TAB = 9;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int SCAN_SHIFT_TAB = 15;

struct KeyScan {
  int32_t sdl_key;
  int scan;
};

// Keys that give 256 + their scan code.
constexpr KeyScan EXTENDED_KEYS[] = {
    {SDLK_F1, 59},     {SDLK_F2, 60},   {SDLK_F3, 61},   {SDLK_F4, 62},       {SDLK_F5, 63},
    {SDLK_F6, 64},     {SDLK_F7, 65},   {SDLK_F8, 66},   {SDLK_F9, 67},       {SDLK_F10, 68},
    {SDLK_F12, 134},   {SDLK_HOME, 71}, {SDLK_UP, 72},   {SDLK_PAGEUP, 73},   {SDLK_LEFT, 75},
    {SDLK_RIGHT, 77},  {SDLK_END, 79},  {SDLK_DOWN, 80}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82},
    {SDLK_DELETE, 83},
};

// The keypad with Num Lock off: the keys printed under the digits.
constexpr KeyScan KEYPAD_KEYS[] = {
    {SDLK_KP_7, 71}, {SDLK_KP_8, 72}, {SDLK_KP_9, 73}, {SDLK_KP_4, 75}, {SDLK_KP_6, 77},
    {SDLK_KP_1, 79}, {SDLK_KP_2, 80}, {SDLK_KP_3, 81}, {SDLK_KP_0, 82}, {SDLK_KP_PERIOD, 83},
};

bool is_keypad_digit_key(int32_t key) {
  return (key >= SDLK_KP_1 && key <= SDLK_KP_0) || key == SDLK_KP_PERIOD;
}

}  // namespace

int window_key_code(int32_t sdl_key, uint16_t sdl_mod) {
  bool shift = (sdl_mod & KMOD_SHIFT) != 0;
  bool ctrl = (sdl_mod & KMOD_CTRL) != 0;
  bool alt = (sdl_mod & (KMOD_ALT | KMOD_MODE)) != 0;
  switch (sdl_key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KEY_ENTER;
    case SDLK_ESCAPE:
      return KEY_ESCAPE;
    case SDLK_BACKSPACE:
      return KEY_BACKSPACE;
    case SDLK_TAB:
      return shift ? EXTENDED_KEY_BASE + SCAN_SHIFT_TAB : KEY_TAB;
    default:
      break;
  }
  for (const KeyScan& k : EXTENDED_KEYS)
    if (k.sdl_key == sdl_key) return EXTENDED_KEY_BASE + k.scan;
  if (is_keypad_digit_key(sdl_key)) {
    if (sdl_mod & KMOD_NUM) return 0;  // the digit comes as typed text
    for (const KeyScan& k : KEYPAD_KEYS)
      if (k.sdl_key == sdl_key) return EXTENDED_KEY_BASE + k.scan;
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
    out[count++] = code > 0 ? code : KEY_UNMAPPABLE;
    i += length > 0 ? length : 1;
  }
  return count;
}

bool window_caps_lock(uint16_t sdl_mod) {
  return (sdl_mod & KMOD_CAPS) != 0;
}

bool window_is_full_screen_toggle(int32_t sdl_key, uint16_t sdl_mod) {
  bool alt = (sdl_mod & KMOD_ALT) != 0;
  return sdl_key == SDLK_F11 || (alt && (sdl_key == SDLK_RETURN || sdl_key == SDLK_KP_ENTER));
}
