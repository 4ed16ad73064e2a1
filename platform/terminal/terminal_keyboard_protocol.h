// The keyboard enhancement protocol ("CSI u", as kitty introduced it) as the
// terminal device speaks it. At start the device asks for the protocol's
// flags followed by the primary device attributes, which every terminal
// answers (a sentinel: one without the protocol answers only that). The
// start doesn't wait for the answers: they come as input, are noted by the
// key decoder whenever they are read, and the flags' answer takes the
// protocol into use from then on; keys that come before it are the
// terminal's usual ones. So a terminal without the protocol, or one that
// answers nothing, costs the start no time.
// Where the protocol is there, the device pushes flags that report every key
// as an escape code with its modifiers (lock keys and releases included,
// with the text each key types) each time it takes the terminal, and pops
// them each time it gives the terminal back, the crash restore included.
#pragma once

#include <termios.h>

inline constexpr const char* KEYBOARD_PROTOCOL_ASK = "\033[?u\033[c";
// Flags 1 (Esc and modified keys as reports), 2 (releases and repeats),
// 4 (with Shift, the shifted key too), 8 (every key, Caps Lock itself
// included) and 16 (the text a key types, so that Shift and the keyboard
// layout give the character they give elsewhere).
inline constexpr const char* KEYBOARD_PROTOCOL_PUSH = "\033[>31u";
inline constexpr const char* KEYBOARD_PROTOCOL_POP = "\033[<u";
// Asked after the pop: its answer comes after every report the terminal sent
// before it took the pop (keys released just after the key that ends or
// stops the program), which are read up to it rather than left to the shell.
inline constexpr const char* KEYBOARD_PROTOCOL_SENTINEL = "\033[c";
// How long an answer to the device attributes is waited for: by the leaving,
// when it has not come (the start's, when the program ends at once, or the
// sentinel's), and by a lone Esc that may be where an answer was split. A
// terminal answers within a few milliseconds (kitty drawing in software on a
// busy machine within 20), a remote one within its round trip. One that
// never answers costs it only to a program that ends sooner after asking,
// and to an Esc typed before then.
inline constexpr int KEYBOARD_PROTOCOL_ANSWER_WAIT_MS = 1000;

// With the protocol, the keys the terminal's driver turns into signals
// (Ctrl-C, Ctrl-\, Ctrl-Z) come as reports: the signal a decoded key stands
// for under the program's terminal modes, or 0.
int keyboard_protocol_key_signal(const termios& modes, int code);
