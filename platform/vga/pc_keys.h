// The codes the PC gives for a key alone and with Shift, Ctrl or Alt, for the
// devices that read a desktop's keys (the window, the page): each names its
// keys by its own names, then asks here.
#pragma once

#include <cstdint>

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

// The function key F1 to F12, the digit key 0 to 9, the letter key 0 (a) to
// 25 (z).
PcKey pc_function_key(int number);
PcKey pc_digit_key(int digit);
PcKey pc_letter_key(int letter);

// The cursor key printed under a key of the keypad: its digit, or -1 for its
// point; none for the 5.
PcKey pc_keypad_cursor_key(int digit);

// The PC's code of the key with those modifiers, or 0 when it gives none of
// its own: a character key alone or with Shift (its character comes as typed
// text), or a key that has no code with these modifiers.
int pc_key_code(PcKey key, PcModifiers held);

// F11 alone and Alt+Enter switch between a window and full screen: the
// program never sees them.
bool pc_key_is_full_screen_toggle(PcKey key, PcModifiers held);
