// The codes the PC gives for a key alone and with Shift, Ctrl or Alt, for
// every device: each names the keys by its own names (a terminal's
// sequences, a desktop's key symbols or places), then asks here. Written
// in this header alone, so that the window module, which links none of the
// face's code, reads the same table.
#pragma once

#include <cstdint>

#include "platform/key_codes.h"

// The keys that give codes of their own, by what is printed on them (the US
// layout's for the punctuation). Letters and digits are consecutive.
// clang-format off
enum class PcKey : uint8_t {
  none,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  home, up, page_up, left, right, end, down, page_down, insert, del,
  escape, backspace, tab, enter, space,
  minus, equals, left_bracket, right_bracket, backslash, semicolon, quote, backquote, comma,
  period, slash,
  digit_0, digit_1, digit_2, digit_3, digit_4, digit_5, digit_6, digit_7, digit_8, digit_9,
  letter_a, letter_b, letter_c, letter_d, letter_e, letter_f, letter_g, letter_h, letter_i,
  letter_j, letter_k, letter_l, letter_m, letter_n, letter_o, letter_p, letter_q, letter_r,
  letter_s, letter_t, letter_u, letter_v, letter_w, letter_x, letter_y, letter_z
};
// clang-format on

// The modifiers held; when several are, Alt counts first, then Ctrl, then
// Shift.
struct PcModifiers {
  bool shift, ctrl, alt;
};

namespace pc_keys_detail {

inline constexpr int FUNCTION_KEYS = 12, DIGITS = 10, LETTERS = 26;
// F1 to F10 have codes in a row, alone and with each modifier; F11 and F12,
// which came later, have theirs in the table.
inline constexpr int CONSECUTIVE_FUNCTION_KEYS = 10;

// A key's codes alone and with each modifier. 0 alone or with Shift: the
// character comes as typed text; 0 with Ctrl or Alt: no code.
struct KeyCodes {
  PcKey key;
  KeyCode plain, shift, ctrl, alt;
};

inline constexpr KeyCodes KEY_TABLE[] = {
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
inline constexpr PcKey KEYPAD_CURSOR_KEYS[DIGITS] = {
    PcKey::insert, PcKey::end,   PcKey::down, PcKey::page_down, PcKey::left,
    PcKey::none,   PcKey::right, PcKey::home, PcKey::up,        PcKey::page_up};

constexpr int by_modifiers(PcModifiers held, int plain, int shift, int ctrl, int alt) {
  return held.alt ? alt : held.ctrl ? ctrl : held.shift ? shift : plain;
}

// The place of key among count consecutive keys from first, or -1.
constexpr int offset_in(PcKey key, PcKey first, int count) {
  int offset = static_cast<int>(key) - static_cast<int>(first);
  return offset >= 0 && offset < count ? offset : -1;
}

constexpr PcKey nth(PcKey first, int n, int count) {
  return n >= 0 && n < count ? static_cast<PcKey>(static_cast<int>(first) + n) : PcKey::none;
}

}  // namespace pc_keys_detail

// The function key F1 to F12, the digit key 0 to 9, the letter key 0 (a) to
// 25 (z).
constexpr PcKey pc_function_key(int number) {
  using namespace pc_keys_detail;
  return nth(PcKey::f1, number - 1, FUNCTION_KEYS);
}
constexpr PcKey pc_digit_key(int digit) {
  using namespace pc_keys_detail;
  return nth(PcKey::digit_0, digit, DIGITS);
}
constexpr PcKey pc_letter_key(int letter) {
  using namespace pc_keys_detail;
  return nth(PcKey::letter_a, letter, LETTERS);
}

// The cursor key printed under a key of the keypad: its digit, or -1 for its
// point; none for the 5.
constexpr PcKey pc_keypad_cursor_key(int digit) {
  using namespace pc_keys_detail;
  if (digit < 0) return PcKey::del;
  return digit < DIGITS ? KEYPAD_CURSOR_KEYS[digit] : PcKey::none;
}

// The PC's code of the key with those modifiers, or 0 when it gives none of
// its own: a character key alone or with Shift (its character comes as typed
// text), or a key that has no code with these modifiers.
constexpr int pc_key_code(PcKey key, PcModifiers held) {
  using namespace pc_keys_detail;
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

// F11 alone and Alt+Enter switch between a window and full screen: the
// program never sees them.
constexpr bool pc_key_is_full_screen_toggle(PcKey key, PcModifiers held) {
  bool plain = !held.shift && !held.ctrl && !held.alt;
  return (key == PcKey::f11 && plain) || (held.alt && key == PcKey::enter);
}
