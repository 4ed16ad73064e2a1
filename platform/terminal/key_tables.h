// The PC key codes (key_codes.h) of the forms terminals send keys in, shared
// by the key decoder's legacy sequences and the keyboard enhancement
// protocol's reports, which give the same codes for the same keys. Each
// answers 0 where the form names no PC key.
#pragma once

// A byte typed as it stands: its character, with DEL as Backspace, NUL as
// the PC's Ctrl-@, and a line feed as Enter (tmux sends the keypad's Enter as
// one; Ctrl-J, the same byte, is no key the PC's prompts know).
int key_for_byte(unsigned char byte);
// A typed character: its code page 437 byte, or KEY_UNMAPPABLE.
int key_for_character(char32_t c);
// Alt with a letter or a digit, as Esc before it sends it (either case of a letter).
int key_for_alt(unsigned char c);
// CSI n ~ in the vt220/xterm numbering, with rxvt's and old xterm's numbers.
int key_for_number(int number);
// A CSI or SS3 sequence ending in a letter, with no parameter or "1;modifier".
int key_for_letter(unsigned char final_byte);
