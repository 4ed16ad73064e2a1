/*
 * Maps the pieces a decoded key sequence is made of to PC key codes, by ranges for bytes and Alt
 * keys and by a search of two constant tables for numbers and final letters. The functions keep no
 * state and don't call one another, so they can be called in any order.
 */
#include "platform/terminal/key_tables.h"

#include "platform/cp437.h"
#include "platform/key_codes.h"

namespace {

constexpr unsigned char DEL = 0x7F;
constexpr unsigned char LINE_FEED = '\n';

struct FinalKey {
  unsigned char final_byte;
  int code;
};

// Lower-case arrows are rxvt's shifted (CSI) and Ctrl (SS3) ones.
constexpr FinalKey LETTER_KEYS[] = {
    {'A', KEY_UP},        {'B', KEY_DOWN}, {'C', KEY_RIGHT}, {'D', KEY_LEFT},  {'H', KEY_HOME},
    {'F', KEY_END},       {'P', KEY_F1},   {'Q', KEY_F2},    {'R', KEY_F3},    {'S', KEY_F4},
    {'Z', KEY_SHIFT_TAB}, {'a', KEY_UP},   {'b', KEY_DOWN},  {'c', KEY_RIGHT}, {'d', KEY_LEFT},
};

struct NumberKey {
  int number;
  int code;
};

// rxvt's 7 and 8 for Home and End, and the old xterm/rxvt 11-14 for F1-F4.
constexpr NumberKey NUMBER_KEYS[] = {
    {1, KEY_HOME}, {2, KEY_INS},  {3, KEY_DEL},  {4, KEY_END},  {5, KEY_PGUP},
    {6, KEY_PGDN}, {7, KEY_HOME}, {8, KEY_END},  {11, KEY_F1},  {12, KEY_F2},
    {13, KEY_F3},  {14, KEY_F4},  {15, KEY_F5},  {17, KEY_F6},  {18, KEY_F7},
    {19, KEY_F8},  {20, KEY_F9},  {21, KEY_F10}, {23, KEY_F11}, {24, KEY_F12},
};

}  // namespace

int key_for_byte(unsigned char byte) {
  if (byte == 0) return KEY_NUL;
  if (byte == DEL) return KEY_BACKSPACE;
  if (byte == LINE_FEED) return KEY_ENTER;
  // The other bytes are their own code, control bytes too: 0x1B gives 27.
  return byte;
}

int key_for_character(char32_t c) {
  int cp437 = typed_char_to_cp437(c);
  // A result of 0 counts as no match, like a negative one.
  return cp437 > 0 ? cp437 : KEY_UNMAPPABLE;
}

int key_for_alt(unsigned char c) {
  // Both cases share one entry: 'c' and 'C' give index 2.
  if (c >= 'a' && c <= 'z') return ALT_LETTER_KEYS[c - 'a'];
  if (c >= 'A' && c <= 'Z') return ALT_LETTER_KEYS[c - 'A'];
  if (c >= '0' && c <= '9') return ALT_DIGIT_KEYS[c - '0'];
  return 0;
}

int key_for_number(int number) {
  // Gaps in the numbering, such as 16 and 22, match nothing and give 0.
  for (const NumberKey& k : NUMBER_KEYS)
    if (k.number == number) return k.code;
  return 0;
}

int key_for_letter(unsigned char final_byte) {
  for (const FinalKey& k : LETTER_KEYS)
    if (k.final_byte == final_byte) return k.code;
  return 0;
}
