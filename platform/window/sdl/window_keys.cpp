#include "platform/window/sdl/window_keys.h"

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstring>

#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "platform/pc_keys.h"
#include "platform/vga/typed_text.h"

namespace {

constexpr uint16_t ALT_MODS = KMOD_ALT | KMOD_MODE;  // SDL's Mode key is AltGr
constexpr unsigned CHARACTER_CODES = 256;            // Alt and the keypad make a byte

// SDL's keys that give codes of their own, by the PC's name for them; the
// function keys F1 to F10, the letters and the digits are counted instead.
struct SdlKey {
  int32_t sdl_key;
  PcKey key;
};

constexpr SdlKey SDL_KEYS[] = {
    {SDLK_F11, PcKey::f11},
    {SDLK_F12, PcKey::f12},
    {SDLK_HOME, PcKey::home},
    {SDLK_UP, PcKey::up},
    {SDLK_PAGEUP, PcKey::page_up},
    {SDLK_LEFT, PcKey::left},
    {SDLK_RIGHT, PcKey::right},
    {SDLK_END, PcKey::end},
    {SDLK_DOWN, PcKey::down},
    {SDLK_PAGEDOWN, PcKey::page_down},
    {SDLK_INSERT, PcKey::insert},
    {SDLK_DELETE, PcKey::del},
    {SDLK_ESCAPE, PcKey::escape},
    {SDLK_BACKSPACE, PcKey::backspace},
    {SDLK_TAB, PcKey::tab},
    {SDLK_RETURN, PcKey::enter},
    {SDLK_KP_ENTER, PcKey::enter},
    {SDLK_SPACE, PcKey::space},
    {SDLK_MINUS, PcKey::minus},
    {SDLK_EQUALS, PcKey::equals},
    {SDLK_LEFTBRACKET, PcKey::left_bracket},
    {SDLK_RIGHTBRACKET, PcKey::right_bracket},
    {SDLK_BACKSLASH, PcKey::backslash},
    {SDLK_SEMICOLON, PcKey::semicolon},
    {SDLK_QUOTE, PcKey::quote},
    {SDLK_BACKQUOTE, PcKey::backquote},
    {SDLK_COMMA, PcKey::comma},
    {SDLK_PERIOD, PcKey::period},
    {SDLK_SLASH, PcKey::slash},
};

PcKey pc_key_of(int32_t sdl_key) {
  for (const SdlKey& k : SDL_KEYS)
    if (k.sdl_key == sdl_key) return k.key;
  if (sdl_key >= SDLK_F1 && sdl_key <= SDLK_F10) return pc_function_key(sdl_key - SDLK_F1 + 1);
  if (sdl_key >= SDLK_a && sdl_key <= SDLK_z) return pc_letter_key(sdl_key - SDLK_a);
  if (sdl_key >= SDLK_0 && sdl_key <= SDLK_9) return pc_digit_key(sdl_key - SDLK_0);
  return PcKey::none;
}

// The keys of the main block that type characters, by their place: the US
// layout's key there. Letters and digits are counted.
struct PlacedKey {
  int scancode;
  PcKey key;
};

constexpr PlacedKey KEYS_BY_PLACE[] = {
    {SDL_SCANCODE_SPACE, PcKey::space},
    {SDL_SCANCODE_MINUS, PcKey::minus},
    {SDL_SCANCODE_EQUALS, PcKey::equals},
    {SDL_SCANCODE_LEFTBRACKET, PcKey::left_bracket},
    {SDL_SCANCODE_RIGHTBRACKET, PcKey::right_bracket},
    {SDL_SCANCODE_BACKSLASH, PcKey::backslash},
    {SDL_SCANCODE_NONUSHASH, PcKey::backslash},  // the same key of the PC's
    {SDL_SCANCODE_SEMICOLON, PcKey::semicolon},
    {SDL_SCANCODE_APOSTROPHE, PcKey::quote},
    {SDL_SCANCODE_GRAVE, PcKey::backquote},
    {SDL_SCANCODE_COMMA, PcKey::comma},
    {SDL_SCANCODE_PERIOD, PcKey::period},
    {SDL_SCANCODE_SLASH, PcKey::slash},
};

PcKey pc_key_at(int scancode) {
  for (const PlacedKey& k : KEYS_BY_PLACE)
    if (k.scancode == scancode) return k.key;
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return pc_letter_key(scancode - SDL_SCANCODE_A);
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return pc_digit_key(scancode - SDL_SCANCODE_1 + 1);
  if (scancode == SDL_SCANCODE_0) return pc_digit_key(0);
  return PcKey::none;
}

// By the symbol where it is one of the PC's, else by the place: a layout's
// own letters and symbols (ñ, º, +) and its dead keys, which SDL names by no
// character at all.
PcKey pc_key_for(int32_t sdl_key, int scancode) {
  PcKey by_symbol = pc_key_of(sdl_key);
  return by_symbol != PcKey::none ? by_symbol : pc_key_at(scancode);
}

// The character SDL names a key by, or 0 for a key it names otherwise.
char32_t key_character(int32_t sdl_key) {
  bool named = (sdl_key & SDLK_SCANCODE_MASK) != 0;
  return !named && sdl_key >= SDLK_SPACE && sdl_key != SDLK_DELETE ? static_cast<char32_t>(sdl_key)
                                                                   : 0;
}

PcModifiers held(uint16_t sdl_mod) {
  return PcModifiers{(sdl_mod & KMOD_SHIFT) != 0, (sdl_mod & KMOD_CTRL) != 0,
                     (sdl_mod & ALT_MODS) != 0};
}

// The keypad's keys, by the digit printed on them (-1: the point).
struct KeypadKey {
  int32_t sdl_key;
  int digit;
};

constexpr KeypadKey KEYPAD_KEYS[] = {
    {SDLK_KP_7, 7}, {SDLK_KP_8, 8}, {SDLK_KP_9, 9},       {SDLK_KP_4, 4},
    {SDLK_KP_5, 5}, {SDLK_KP_6, 6}, {SDLK_KP_1, 1},       {SDLK_KP_2, 2},
    {SDLK_KP_3, 3}, {SDLK_KP_0, 0}, {SDLK_KP_PERIOD, -1},
};

const KeypadKey* keypad_key(int32_t key) {
  for (const KeypadKey& k : KEYPAD_KEYS)
    if (k.sdl_key == key) return &k;
  return nullptr;
}

// Num Lock, reversed by Shift, makes the keypad type its digits.
bool keypad_types_digits(uint16_t mod) {
  return ((mod & KMOD_NUM) != 0) != ((mod & KMOD_SHIFT) != 0);
}

// The character a keypad key types: its digit, or the point.
char32_t keypad_character(const KeypadKey& k) {
  return k.digit < 0 ? U'.' : static_cast<char32_t>(U'0' + k.digit);
}

// With Alt held, the keypad composes a character instead (window_keys_press);
// with Ctrl it gives Ctrl and its cursor key, whatever Num Lock says; else
// Num Lock, reversed by Shift, chooses between its character and its cursor
// key (the 5 has none).
int keypad_code(const KeypadKey& k, uint16_t mod) {
  if (mod & ALT_MODS) return 0;
  PcKey cursor_key = pc_keypad_cursor_key(k.digit);
  if (mod & KMOD_CTRL) return pc_key_code(cursor_key, PcModifiers{false, true, false});
  if (keypad_types_digits(mod)) return static_cast<int>(keypad_character(k));
  return pc_key_code(cursor_key, PcModifiers{});
}

bool is_modifier_key(int32_t key) {
  return (key >= SDLK_LCTRL && key <= SDLK_RGUI) || key == SDLK_MODE || key == SDLK_CAPSLOCK ||
         key == SDLK_NUMLOCKCLEAR || key == SDLK_SCROLLLOCK;
}

bool is_alt_key(int32_t key) {
  return key == SDLK_LALT || key == SDLK_RALT || key == SDLK_MODE;
}

// A key of the main block that types a character.
bool is_character_key(int32_t key, int scancode) {
  return key_character(key) != 0 || pc_key_at(scancode) != PcKey::none;
}

// The right Alt without the left one: on a layout with AltGr it is AltGr,
// which types the characters printed on the keys' right, otherwise Alt.
bool alt_gr_alone(uint16_t mod) {
  return (mod & (KMOD_RALT | KMOD_MODE)) != 0 && (mod & KMOD_LALT) == 0;
}

// Whether the press gives its code depends on the text that follows: the
// desktop's Num Lock is the one that counts, should SDL's idea of it differ.
bool text_decides(int32_t key, int scancode, uint16_t mod, bool alt, bool ctrl) {
  if (keypad_key(key)) return !alt && !ctrl;
  return alt_gr_alone(mod) && is_character_key(key, scancode);
}

// The key's own character, which a text that follows may repeat: the
// keypad's where it types it, a character key's without AltGr.
char32_t own_text(int32_t key, uint16_t mod) {
  if (const KeypadKey* pad = keypad_key(key))
    return keypad_types_digits(mod) ? keypad_character(*pad) : 0;
  return key_character(key);
}

// The small letter of a capital of ASCII or Latin-1, else the character.
char32_t small_of(char32_t c) {
  bool capital = (c >= U'A' && c <= U'Z') || (c >= U'À' && c <= U'Þ' && c != U'×');
  return capital ? c + (U'a' - U'A') : c;
}

// The text is the key's own character, in either case.
bool is_keys_own_text(const char* utf8, char32_t own) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
  int length = static_cast<int>(std::strlen(utf8));
  char32_t c = 0;
  return own != 0 && length > 0 && utf8_decode(bytes, length, &c) == length &&
         small_of(c) == small_of(own);
}

}  // namespace

void window_keys_clear(WindowKeyboard& k) {
  k = WindowKeyboard{PressText::typed, 0, 0, 0};
}

int window_key_code(int32_t sdl_key, int sdl_scancode, uint16_t sdl_mod) {
  if (const KeypadKey* k = keypad_key(sdl_key)) return keypad_code(*k, sdl_mod);
  return pc_key_code(pc_key_for(sdl_key, sdl_scancode), held(sdl_mod));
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
int window_keys_press(WindowKeyboard& k, int32_t sdl_key, int sdl_scancode, uint16_t sdl_mod,
                      int* out) {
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
  int code = window_key_code(sdl_key, sdl_scancode, sdl_mod);
  if (code == 0 && !alt && !ctrl) return n;  // its character comes as typed text
  k.press_text = PressText::ignored;
  if (code != 0 && text_decides(sdl_key, sdl_scancode, sdl_mod, alt, ctrl)) {
    k.press_text = PressText::code_or_text;
    k.code = code;
    k.own_text = own_text(sdl_key, sdl_mod);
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
  if (press == PressText::code_or_text && is_keys_own_text(utf8, k.own_text)) {
    out[0] = k.code;
    return 1;
  }
  return typed_text_codes(utf8, out, WINDOW_KEYS_MAX_CODES);
}

bool window_caps_lock(uint16_t sdl_mod) {
  return (sdl_mod & KMOD_CAPS) != 0;
}

bool window_is_full_screen_toggle(int32_t sdl_key, uint16_t sdl_mod) {
  return pc_key_is_full_screen_toggle(pc_key_of(sdl_key), held(sdl_mod));
}
