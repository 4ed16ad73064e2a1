// The keyboard as the PC's console reads it: one character at a time without
// echo, 0 announcing an extended key whose scan code is the next character.
#pragma once

int keyboard_read_char();     // waits for a key
bool keyboard_key_waiting();  // never consumes the key
