// The keyboard enhancement protocol ("CSI u", as kitty introduced it) as the
// terminal device speaks it. At start the device asks for the protocol's
// flags followed by the primary device attributes: every terminal answers the
// latter, so one without the protocol answers only that and costs no
// timeout; the wait is bounded for one that answers nothing. Where the
// protocol is there, the device pushes flags that report every key as an
// escape code with its modifiers (lock keys and releases included, with the
// text each key types) each time it takes the terminal, and pops them each
// time it gives the terminal back, the crash restore included.
#pragma once

#include <termios.h>

#include "platform/key_decoder.h"

inline constexpr const char* KEYBOARD_PROTOCOL_ASK = "\033[?u\033[c";
// Flags 1 (Esc and modified keys as reports), 2 (releases and repeats),
// 8 (every key, Caps Lock itself included) and 16 (the text a key types, so
// that Shift and the keyboard layout give the character they give elsewhere).
inline constexpr const char* KEYBOARD_PROTOCOL_PUSH = "\033[>27u";
inline constexpr const char* KEYBOARD_PROTOCOL_POP = "\033[<u";
// Asked after the pop: its answer comes after every report the terminal sent
// before it took the pop (keys released just after the key that ends or
// stops the program), which are read up to it rather than left to the shell.
inline constexpr const char* KEYBOARD_PROTOCOL_SENTINEL = "\033[c";
// The longest the start waits for the answers, and the leaving for the sentinel's.
inline constexpr int KEYBOARD_PROTOCOL_WAIT_MS = 150;

enum class KeyboardProtocolAnswer { awaited, present, absent };

// What the answers the decoder noted so far say, waited_ms after asking: the
// flags' answer tells the protocol is there; the device attributes without
// it, or no answer in time, that it is not.
KeyboardProtocolAnswer keyboard_protocol_answer(const KeyDecoder& d, int waited_ms);

// With the protocol, the keys the terminal's driver turns into signals
// (Ctrl-C, Ctrl-\, Ctrl-Z) come as reports: the signal a decoded key stands
// for under the program's terminal modes, or 0.
int keyboard_protocol_key_signal(const termios& modes, int code);
