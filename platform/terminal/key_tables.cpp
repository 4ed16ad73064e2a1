/*
 * Maps the forms a key arrives in (a byte, a character, a CSI number or a final letter) to PC key
 * codes. Numbers and letters are looked up in small tables that give a PcKey, which pc_key_code
 * then combines with the modifiers held. Those modifiers come from key_modifiers, or from the
 * final letter itself. Nothing is kept between calls.
 */
#include "platform/terminal/key_tables.h"

#include "platform/cp437.h"
#include "platform/key_codes.h"

namespace {

constexpr unsigned char DEL = 0x7F;
constexpr int MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4;
constexpr unsigned char BACK_TAB_FINAL = 'Z';  // Shift-Tab

struct FinalKey {
  unsigned char final_byte;
  PcKey key;
};

constexpr FinalKey LETTER_KEYS[] = {
    {'A', PcKey::up},   {'B', PcKey::down}, {'C', PcKey::right}, {'D', PcKey::left},
    {'H', PcKey::home}, {'F', PcKey::end},  {'P', PcKey::f1},    {'Q', PcKey::f2},
    {'R', PcKey::f3},   {'S', PcKey::f4},   {'Z', PcKey::tab},
};
constexpr FinalKey RXVT_ARROWS[] = {
    {'a', PcKey::up}, {'b', PcKey::down}, {'c', PcKey::right}, {'d', PcKey::left}};

struct NumberKey {
  int number;
  PcKey key;
};

// rxvt's 7 and 8 for Home and End, and the old xterm/rxvt 11-14 for F1-F4.
constexpr NumberKey NUMBER_KEYS[] = {
    {1, PcKey::home},    {2, PcKey::insert},    {3, PcKey::del},  {4, PcKey::end},
    {5, PcKey::page_up}, {6, PcKey::page_down}, {7, PcKey::home}, {8, PcKey::end},
    {11, PcKey::f1},     {12, PcKey::f2},       {13, PcKey::f3},  {14, PcKey::f4},
    {15, PcKey::f5},     {17, PcKey::f6},       {18, PcKey::f7},  {19, PcKey::f8},
    {20, PcKey::f9},     {21, PcKey::f10},      {23, PcKey::f11}, {24, PcKey::f12},
};

}  // namespace

PcModifiers key_modifiers(int bits) {
  // The order here is Shift, Ctrl, Alt, not that of the bits: 5 (1 + 4) gives Shift and Ctrl.
  // Higher bits are dropped.
  return PcModifiers{(bits & MOD_SHIFT) != 0, (bits & MOD_CTRL) != 0, (bits & MOD_ALT) != 0};
}

int key_for_byte(unsigned char byte) {
  if (byte == 0) return KEY_NUL;
  if (byte == DEL) return KEY_BACKSPACE;
  return byte;
}

int key_for_character(char32_t c) {
  int cp437 = typed_char_to_cp437(c);
  // A conversion result of 0 or less counts as no character of the code page.
  return cp437 > 0 ? cp437 : KEY_UNMAPPABLE;
}

int key_for_alt(unsigned char c) {
  if (c >= 'a' && c <= 'z') return ALT_LETTER_KEYS[c - 'a'];
  if (c >= 'A' && c <= 'Z') return ALT_LETTER_KEYS[c - 'A'];
  if (c >= '0' && c <= '9') return ALT_DIGIT_KEYS[c - '0'];
  return 0;
}

// Numbers in the table's gaps, such as 10, 16 or 22, name no key and give 0.
int key_for_number(int number, PcModifiers held) {
  for (const NumberKey& k : NUMBER_KEYS)
    if (k.number == number) return pc_key_code(k.key, held);
  return 0;
}

int key_for_letter(unsigned char final_byte, bool after_ss3, PcModifiers held) {
  // Z is Tab in the table, so its Shift has to be added here, even when the sequence carried no
  // modifiers.
  if (final_byte == BACK_TAB_FINAL) held.shift = true;
  for (const FinalKey& k : LETTER_KEYS)
    if (k.final_byte == final_byte) return pc_key_code(k.key, held);
  // The lower-case letter adds its modifier to those already held: 'd' after SS3 with Shift held
  // asks for Left with Shift and Ctrl.
  for (const FinalKey& k : RXVT_ARROWS) {
    if (k.final_byte != final_byte) continue;
    (after_ss3 ? held.ctrl : held.shift) = true;
    return pc_key_code(k.key, held);
  }
  return 0;
}
