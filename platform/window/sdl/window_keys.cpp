#include "platform/window/sdl/window_keys.h"

#include <SDL_keycode.h>

#include <cstring>

#include "platform/key_codes.h"
#include "platform/window/pure/typed_text.h"

namespace {

constexpr uint16_t ALT_MODS = KMOD_ALT | KMOD_MODE;  // SDL's Mode key is AltGr
constexpr unsigned CHARACTER_CODES = 256;            // Alt and the keypad make a byte

// A key's codes alone and with each modifier; when they are held together
// Alt counts first, then Ctrl, then Shift. 0 alone or with Shift: the
// character comes as typed text; 0 with Ctrl or Alt: no code.
struct KeyCodes {
  int32_t sdl_key;
  KeyCode plain, shift, ctrl, alt;
};

constexpr KeyCodes KEY_TABLE[] = {
    {SDLK_F11, KEY_F11, KEY_SHIFT_F11, KEY_CTRL_F11, KEY_ALT_F11},
    {SDLK_F12, KEY_F12, KEY_SHIFT_F12, KEY_CTRL_F12, KEY_ALT_F12},
    {SDLK_HOME, KEY_HOME, KEY_HOME, KEY_CTRL_HOME, KEY_ALT_HOME},
    {SDLK_UP, KEY_UP, KEY_UP, KEY_CTRL_UP, KEY_ALT_UP},
    {SDLK_PAGEUP, KEY_PGUP, KEY_PGUP, KEY_CTRL_PGUP, KEY_ALT_PGUP},
    {SDLK_LEFT, KEY_LEFT, KEY_LEFT, KEY_CTRL_LEFT, KEY_ALT_LEFT},
    {SDLK_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_CTRL_RIGHT, KEY_ALT_RIGHT},
    {SDLK_END, KEY_END, KEY_END, KEY_CTRL_END, KEY_ALT_END},
    {SDLK_DOWN, KEY_DOWN, KEY_DOWN, KEY_CTRL_DOWN, KEY_ALT_DOWN},
    {SDLK_PAGEDOWN, KEY_PGDN, KEY_PGDN, KEY_CTRL_PGDN, KEY_ALT_PGDN},
    {SDLK_INSERT, KEY_INS, KEY_INS, KEY_CTRL_INS, KEY_ALT_INS},
    {SDLK_DELETE, KEY_DEL, KEY_DEL, KEY_CTRL_DEL, KEY_ALT_DEL},
    {SDLK_ESCAPE, KEY_ESC, KEY_ESC, KEY_ESC, KEY_ALT_ESC},
    {SDLK_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, KEY_CTRL_BACKSPACE, KEY_ALT_BACKSPACE},
    {SDLK_TAB, KEY_TAB, KEY_SHIFT_TAB, KEY_CTRL_TAB, KEY_ALT_TAB},
    // Alt+Enter switches to full screen instead (window_is_full_screen_toggle).
    {SDLK_RETURN, KEY_ENTER, KEY_ENTER, KEY_CTRL_ENTER, 0},
    {SDLK_KP_ENTER, KEY_ENTER, KEY_ENTER, KEY_CTRL_ENTER, 0},
    {SDLK_SPACE, 0, 0, KEY_SPACE, KEY_SPACE},
    {SDLK_2, 0, 0, KEY_NUL, KEY_ALT_2},
    {SDLK_6, 0, 0, KEY_CTRL_6, KEY_ALT_6},
    {SDLK_MINUS, 0, 0, KEY_CTRL_MINUS, KEY_ALT_MINUS},
    {SDLK_EQUALS, 0, 0, 0, KEY_ALT_EQUALS},
    {SDLK_LEFTBRACKET, 0, 0, KEY_CTRL_LEFT_BRACKET, KEY_ALT_LEFT_BRACKET},
    {SDLK_RIGHTBRACKET, 0, 0, KEY_CTRL_RIGHT_BRACKET, KEY_ALT_RIGHT_BRACKET},
    {SDLK_BACKSLASH, 0, 0, KEY_CTRL_BACKSLASH, KEY_ALT_BACKSLASH},
    {SDLK_SEMICOLON, 0, 0, 0, KEY_ALT_SEMICOLON},
    {SDLK_QUOTE, 0, 0, 0, KEY_ALT_QUOTE},
    {SDLK_BACKQUOTE, 0, 0, 0, KEY_ALT_BACKQUOTE},
    {SDLK_COMMA, 0, 0, 0, KEY_ALT_COMMA},
    {SDLK_PERIOD, 0, 0, 0, KEY_ALT_PERIOD},
    {SDLK_SLASH, 0, 0, 0, KEY_ALT_SLASH},
};

// The keypad's keys and the cursor keys printed under their digits (the 5
// has none).
struct KeypadKey {
  int32_t sdl_key;
  int32_t cursor_key;
  int digit;  // -1: the point
};

constexpr KeypadKey KEYPAD_KEYS[] = {
    {SDLK_KP_7, SDLK_HOME, 7},
    {SDLK_KP_8, SDLK_UP, 8},
    {SDLK_KP_9, SDLK_PAGEUP, 9},
    {SDLK_KP_4, SDLK_LEFT, 4},
    {SDLK_KP_5, 0, 5},
    {SDLK_KP_6, SDLK_RIGHT, 6},
    {SDLK_KP_1, SDLK_END, 1},
    {SDLK_KP_2, SDLK_DOWN, 2},
    {SDLK_KP_3, SDLK_PAGEDOWN, 3},
    {SDLK_KP_0, SDLK_INSERT, 0},
    {SDLK_KP_PERIOD, SDLK_DELETE, -1},
};

const KeypadKey* keypad_key(int32_t key) {
  for (const KeypadKey& k : KEYPAD_KEYS)
    if (k.sdl_key == key) return &k;
  return nullptr;
}

// With Alt held, the keypad composes a character instead (window_keys_press);
// with Ctrl it gives Ctrl and its cursor key, whatever Num Lock says; else
// Num Lock, reversed by Shift, chooses between its digit and its cursor key.
int keypad_code(const KeypadKey& k, uint16_t mod) {
  if ((mod & ALT_MODS) || !k.cursor_key) return 0;
  if (mod & KMOD_CTRL) return window_key_code(k.cursor_key, KMOD_CTRL);
  bool digits = ((mod & KMOD_NUM) != 0) != ((mod & KMOD_SHIFT) != 0);
  return digits ? 0 : window_key_code(k.cursor_key, KMOD_NONE);  // 0: the digit comes as text
}

bool is_modifier_key(int32_t key) {
  return (key >= SDLK_LCTRL && key <= SDLK_RGUI) || key == SDLK_MODE || key == SDLK_CAPSLOCK ||
         key == SDLK_NUMLOCKCLEAR || key == SDLK_SCROLLLOCK;
}

bool is_alt_key(int32_t key) {
  return key == SDLK_LALT || key == SDLK_RALT || key == SDLK_MODE;
}

// A key of the main block that types a character.
bool is_character_key(int32_t key) {
  return key >= SDLK_SPACE && key < SDLK_DELETE;
}

// The right Alt without the left one: on a layout with AltGr it is AltGr,
// which types the characters printed on the keys' right, otherwise Alt.
bool alt_gr_alone(uint16_t mod) {
  return (mod & (KMOD_RALT | KMOD_MODE)) != 0 && (mod & KMOD_LALT) == 0;
}

// Whether the press gives its code depends on the text that follows: the
// desktop's Num Lock is the one that counts, should SDL's idea of it differ.
bool text_decides(int32_t key, uint16_t mod, bool alt, bool ctrl) {
  if (keypad_key(key)) return !alt && !ctrl;
  return alt_gr_alone(mod) && is_character_key(key);
}

// The text is what the key types with neither AltGr nor Num Lock: the key's
// own character, in either case.
bool is_keys_own_text(const char* utf8, int32_t key) {
  if (std::strlen(utf8) != 1) return false;
  int c = static_cast<unsigned char>(utf8[0]);
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  return c == key;
}

}  // namespace

void window_keys_clear(WindowKeyboard& k) {
  k = WindowKeyboard{PressText::typed, 0, 0, 0};
}

int window_key_code(int32_t sdl_key, uint16_t sdl_mod) {
  bool alt = (sdl_mod & ALT_MODS) != 0;
  bool ctrl = (sdl_mod & KMOD_CTRL) != 0;
  bool shift = (sdl_mod & KMOD_SHIFT) != 0;
  if (const KeypadKey* k = keypad_key(sdl_key)) return keypad_code(*k, sdl_mod);
  for (const KeyCodes& k : KEY_TABLE)
    if (k.sdl_key == sdl_key) return alt ? k.alt : ctrl ? k.ctrl : shift ? k.shift : k.plain;
  if (sdl_key >= SDLK_F1 && sdl_key <= SDLK_F10) {
    int f = sdl_key - SDLK_F1;
    return (alt ? KEY_ALT_F1 : ctrl ? KEY_CTRL_F1 : shift ? KEY_SHIFT_F1 : KEY_F1) + f;
  }
  if (sdl_key >= SDLK_a && sdl_key <= SDLK_z) {
    int letter = sdl_key - SDLK_a;
    return alt ? ALT_LETTER_KEYS[letter] : ctrl ? letter + 1 : 0;  // Ctrl: the control code
  }
  if (sdl_key >= SDLK_0 && sdl_key <= SDLK_9) return alt ? ALT_DIGIT_KEYS[sdl_key - SDLK_0] : 0;
  return 0;
}

int window_keys_settle(WindowKeyboard& k, int* out) {
  int n = 0;
  if (k.press_text == PressText::code_or_text) out[n++] = k.code;
  k.press_text = PressText::typed;
  return n;
}

// As the PC's BIOS: while Alt is held, the keypad's digits make a number,
// taken modulo 256, whose character comes when Alt is let go (none for 0);
// any other key with Alt starts the number again.
int window_keys_press(WindowKeyboard& k, int32_t sdl_key, uint16_t sdl_mod, int* out) {
  int n = window_keys_settle(k, out);
  if (is_modifier_key(sdl_key)) return n;
  bool alt = (sdl_mod & ALT_MODS) != 0;
  bool ctrl = (sdl_mod & KMOD_CTRL) != 0;
  const KeypadKey* pad = keypad_key(sdl_key);
  if (alt && pad && pad->digit >= 0) {
    k.alt_number = (k.alt_number * 10 + static_cast<unsigned>(pad->digit)) % CHARACTER_CODES;
    k.press_text = PressText::ignored;
    return n;
  }
  if (alt) k.alt_number = 0;
  int code = window_key_code(sdl_key, sdl_mod);
  if (code == 0 && !alt && !ctrl) return n;  // its character comes as typed text
  k.press_text = PressText::ignored;
  if (code != 0 && text_decides(sdl_key, sdl_mod, alt, ctrl)) {
    k.press_text = PressText::code_or_text;
    k.code = code;
    k.key = sdl_key;
  } else if (code != 0) {
    out[n++] = code;
  }
  return n;
}

int window_keys_release(WindowKeyboard& k, int32_t sdl_key, uint16_t sdl_mod, int* out) {
  int n = window_keys_settle(k, out);
  if (is_alt_key(sdl_key) && (sdl_mod & ALT_MODS) == 0) {
    if (k.alt_number != 0) out[n++] = static_cast<int>(k.alt_number);
    k.alt_number = 0;
  }
  return n;
}

int window_keys_text(WindowKeyboard& k, const char* utf8, int* out) {
  PressText press = k.press_text;
  k.press_text = PressText::typed;
  if (press == PressText::ignored) return 0;
  if (press == PressText::code_or_text && is_keys_own_text(utf8, k.key)) {
    out[0] = k.code;
    return 1;
  }
  return typed_text_codes(utf8, out, WINDOW_KEYS_MAX_CODES);
}

bool window_caps_lock(uint16_t sdl_mod) {
  return (sdl_mod & KMOD_CAPS) != 0;
}

bool window_is_full_screen_toggle(int32_t sdl_key, uint16_t sdl_mod) {
  bool alt = (sdl_mod & ALT_MODS) != 0;
  bool plain = (sdl_mod & (KMOD_SHIFT | KMOD_CTRL | ALT_MODS)) == 0;
  return (sdl_key == SDLK_F11 && plain) ||
         (alt && (sdl_key == SDLK_RETURN || sdl_key == SDLK_KP_ENTER));
}
