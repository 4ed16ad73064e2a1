// The PC key codes (key_codes.h) of the forms terminals send keys in, shared
// by the key decoder's legacy sequences and the keyboard enhancement
// protocol's reports, which give the same codes for the same keys. A key
// with modifiers gives the PC's code for it (pc_keys.h): Ctrl+Left its own,
// Shift+Left the Left key's. Each answers 0 where the form names no PC key.
#pragma once

#include "platform/pc_keys.h"

// The modifiers of xterm's modifier parameter less 1, and of the protocol's
// modifier bits: 1 Shift, 2 Alt, 4 Ctrl. The others (Meta, Super, the locks)
// no PC key has.
PcModifiers key_modifiers(int bits);

// A byte typed as it stands: its character, with DEL as Backspace and NUL as
// the PC's Ctrl-@. A line feed is the PC's Ctrl+Enter and Ctrl+J, no Enter.
int key_for_byte(unsigned char byte);
// A typed character: its code page 437 byte, or KEY_UNMAPPABLE.
int key_for_character(char32_t c);
// Alt with a letter or a digit, as Esc before it sends it (either case of a letter).
int key_for_alt(unsigned char c);
// CSI n ~ in the vt220/xterm numbering, with rxvt's and old xterm's numbers.
int key_for_number(int number, PcModifiers held);
// A CSI or SS3 sequence ending in a letter (rxvt's lower-case arrows are
// Shift after CSI and Ctrl after SS3).
int key_for_letter(unsigned char final_byte, bool after_ss3, PcModifiers held);
