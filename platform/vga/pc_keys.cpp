#include "platform/vga/pc_keys.h"

#include "platform/key_codes.h"

namespace {

constexpr int FUNCTION_KEYS = 12, DIGITS = 10, LETTERS = 26;
// F1 to F10 have codes in a row, alone and with each modifier; F11 and F12,
// which came later, have theirs in the table.
constexpr int CONSECUTIVE_FUNCTION_KEYS = 10;

// A key's codes alone and with each modifier. 0 alone or with Shift: the
// character comes as typed text; 0 with Ctrl or Alt: no code.
struct KeyCodes {
  PcKey key;
  KeyCode plain, shift, ctrl, alt;
};

constexpr KeyCodes KEY_TABLE[] = {
    {PcKey::f11, KEY_F11, KEY_SHIFT_F11, KEY_CTRL_F11, KEY_ALT_F11},
    {PcKey::f12, KEY_F12, KEY_SHIFT_F12, KEY_CTRL_F12, KEY_ALT_F12},
    {PcKey::home, KEY_HOME, KEY_HOME, KEY_CTRL_HOME, KEY_ALT_HOME},
    {PcKey::up, KEY_UP, KEY_UP, KEY_CTRL_UP, KEY_ALT_UP},
    {PcKey::page_up, KEY_PGUP, KEY_PGUP, KEY_CTRL_PGUP, KEY_ALT_PGUP},
    {PcKey::left, KEY_LEFT, KEY_LEFT, KEY_CTRL_LEFT, KEY_ALT_LEFT},
    {PcKey::right, KEY_RIGHT, KEY_RIGHT, KEY_CTRL_RIGHT, KEY_ALT_RIGHT},
    {PcKey::end, KEY_END, KEY_END, KEY_CTRL_END, KEY_ALT_END},
    {PcKey::down, KEY_DOWN, KEY_DOWN, KEY_CTRL_DOWN, KEY_ALT_DOWN},
    {PcKey::page_down, KEY_PGDN, KEY_PGDN, KEY_CTRL_PGDN, KEY_ALT_PGDN},
    {PcKey::insert, KEY_INS, KEY_INS, KEY_CTRL_INS, KEY_ALT_INS},
    {PcKey::del, KEY_DEL, KEY_DEL, KEY_CTRL_DEL, KEY_ALT_DEL},
    {PcKey::escape, KEY_ESC, KEY_ESC, KEY_ESC, KEY_ALT_ESC},
    {PcKey::backspace, KEY_BACKSPACE, KEY_BACKSPACE, KEY_CTRL_BACKSPACE, KEY_ALT_BACKSPACE},
    {PcKey::tab, KEY_TAB, KEY_SHIFT_TAB, KEY_CTRL_TAB, KEY_ALT_TAB},
    // Alt+Enter switches to full screen instead (pc_key_is_full_screen_toggle).
    {PcKey::enter, KEY_ENTER, KEY_ENTER, KEY_CTRL_ENTER, 0},
    {PcKey::space, 0, 0, KEY_SPACE, KEY_SPACE},
    {PcKey::digit_2, 0, 0, KEY_NUL, KEY_ALT_2},
    {PcKey::digit_6, 0, 0, KEY_CTRL_6, KEY_ALT_6},
    {PcKey::minus, 0, 0, KEY_CTRL_MINUS, KEY_ALT_MINUS},
    {PcKey::equals, 0, 0, 0, KEY_ALT_EQUALS},
    {PcKey::left_bracket, 0, 0, KEY_CTRL_LEFT_BRACKET, KEY_ALT_LEFT_BRACKET},
    {PcKey::right_bracket, 0, 0, KEY_CTRL_RIGHT_BRACKET, KEY_ALT_RIGHT_BRACKET},
    {PcKey::backslash, 0, 0, KEY_CTRL_BACKSLASH, KEY_ALT_BACKSLASH},
    {PcKey::semicolon, 0, 0, 0, KEY_ALT_SEMICOLON},
    {PcKey::quote, 0, 0, 0, KEY_ALT_QUOTE},
    {PcKey::backquote, 0, 0, 0, KEY_ALT_BACKQUOTE},
    {PcKey::comma, 0, 0, 0, KEY_ALT_COMMA},
    {PcKey::period, 0, 0, 0, KEY_ALT_PERIOD},
    {PcKey::slash, 0, 0, 0, KEY_ALT_SLASH},
};

// The keypad's cursor keys, by the digit under them (the 5 has none).
constexpr PcKey KEYPAD_CURSOR_KEYS[DIGITS] = {
    PcKey::insert, PcKey::end,   PcKey::down, PcKey::page_down, PcKey::left,
    PcKey::none,   PcKey::right, PcKey::home, PcKey::up,        PcKey::page_up};

int by_modifiers(PcModifiers held, int plain, int shift, int ctrl, int alt) {
  return held.alt ? alt : held.ctrl ? ctrl : held.shift ? shift : plain;
}

// The place of key among count consecutive keys from first, or -1.
int offset_in(PcKey key, PcKey first, int count) {
  int offset = static_cast<int>(key) - static_cast<int>(first);
  return offset >= 0 && offset < count ? offset : -1;
}

PcKey nth(PcKey first, int n, int count) {
  return n >= 0 && n < count ? static_cast<PcKey>(static_cast<int>(first) + n) : PcKey::none;
}

}  // namespace

PcKey pc_function_key(int number) {
  return nth(PcKey::f1, number - 1, FUNCTION_KEYS);
}

PcKey pc_digit_key(int digit) {
  return nth(PcKey::digit_0, digit, DIGITS);
}

PcKey pc_letter_key(int letter) {
  return nth(PcKey::letter_a, letter, LETTERS);
}

PcKey pc_keypad_cursor_key(int digit) {
  if (digit < 0) return PcKey::del;
  return digit < DIGITS ? KEYPAD_CURSOR_KEYS[digit] : PcKey::none;
}

int pc_key_code(PcKey key, PcModifiers held) {
  for (const KeyCodes& k : KEY_TABLE)
    if (k.key == key) return by_modifiers(held, k.plain, k.shift, k.ctrl, k.alt);
  if (int f = offset_in(key, PcKey::f1, CONSECUTIVE_FUNCTION_KEYS); f >= 0)
    return by_modifiers(held, KEY_F1, KEY_SHIFT_F1, KEY_CTRL_F1, KEY_ALT_F1) + f;
  if (int letter = offset_in(key, PcKey::letter_a, LETTERS); letter >= 0)
    return by_modifiers(held, 0, 0, letter + 1, ALT_LETTER_KEYS[letter]);  // Ctrl: the control code
  if (int digit = offset_in(key, PcKey::digit_0, DIGITS); digit >= 0)
    return by_modifiers(held, 0, 0, 0, ALT_DIGIT_KEYS[digit]);
  return 0;
}

bool pc_key_is_full_screen_toggle(PcKey key, PcModifiers held) {
  bool plain = !held.shift && !held.ctrl && !held.alt;
  return (key == PcKey::f11 && plain) || (held.alt && key == PcKey::enter);
}
