// The key codes every device delivers and every layer above reads, named
// once: 1-255 an ordinary key, its character in code page 437; 256 plus the
// PC's scan code an extended key. 0 is never a key. The key decoders produce
// these codes; nothing else spells a scan code.
#pragma once

#include <cstdint>

using KeyCode = uint16_t;

inline constexpr int EXTENDED_KEY_BASE = 256;

// Ordinary keys.
inline constexpr KeyCode KEY_BACKSPACE = 8;
inline constexpr KeyCode KEY_TAB = 9;
inline constexpr KeyCode KEY_ENTER = 13;
inline constexpr KeyCode KEY_ESC = 27;
inline constexpr KeyCode KEY_SPACE = 32;

// Extended keys, by scan code.
inline constexpr KeyCode KEY_NUL = EXTENDED_KEY_BASE + 3;  // Ctrl-@ (Ctrl-2), a NUL typed
inline constexpr KeyCode KEY_SHIFT_TAB = EXTENDED_KEY_BASE + 15;
inline constexpr KeyCode KEY_F1 = EXTENDED_KEY_BASE + 59;
inline constexpr KeyCode KEY_F2 = EXTENDED_KEY_BASE + 60;
inline constexpr KeyCode KEY_F3 = EXTENDED_KEY_BASE + 61;
inline constexpr KeyCode KEY_F4 = EXTENDED_KEY_BASE + 62;
inline constexpr KeyCode KEY_F5 = EXTENDED_KEY_BASE + 63;
inline constexpr KeyCode KEY_F6 = EXTENDED_KEY_BASE + 64;
inline constexpr KeyCode KEY_F7 = EXTENDED_KEY_BASE + 65;
inline constexpr KeyCode KEY_F8 = EXTENDED_KEY_BASE + 66;
inline constexpr KeyCode KEY_F9 = EXTENDED_KEY_BASE + 67;
inline constexpr KeyCode KEY_F10 = EXTENDED_KEY_BASE + 68;
inline constexpr KeyCode KEY_HOME = EXTENDED_KEY_BASE + 71;
inline constexpr KeyCode KEY_UP = EXTENDED_KEY_BASE + 72;
inline constexpr KeyCode KEY_PGUP = EXTENDED_KEY_BASE + 73;
inline constexpr KeyCode KEY_LEFT = EXTENDED_KEY_BASE + 75;
inline constexpr KeyCode KEY_RIGHT = EXTENDED_KEY_BASE + 77;
inline constexpr KeyCode KEY_END = EXTENDED_KEY_BASE + 79;
inline constexpr KeyCode KEY_DOWN = EXTENDED_KEY_BASE + 80;
inline constexpr KeyCode KEY_PGDN = EXTENDED_KEY_BASE + 81;
inline constexpr KeyCode KEY_INS = EXTENDED_KEY_BASE + 82;
inline constexpr KeyCode KEY_DEL = EXTENDED_KEY_BASE + 83;
inline constexpr KeyCode KEY_F11 = EXTENDED_KEY_BASE + 133;
inline constexpr KeyCode KEY_F12 = EXTENDED_KEY_BASE + 134;

// Alt with a letter: the scan code of the letter's key.
inline constexpr KeyCode KEY_ALT_Q = EXTENDED_KEY_BASE + 16;
inline constexpr KeyCode KEY_ALT_W = EXTENDED_KEY_BASE + 17;
inline constexpr KeyCode KEY_ALT_E = EXTENDED_KEY_BASE + 18;
inline constexpr KeyCode KEY_ALT_R = EXTENDED_KEY_BASE + 19;
inline constexpr KeyCode KEY_ALT_T = EXTENDED_KEY_BASE + 20;
inline constexpr KeyCode KEY_ALT_Y = EXTENDED_KEY_BASE + 21;
inline constexpr KeyCode KEY_ALT_U = EXTENDED_KEY_BASE + 22;
inline constexpr KeyCode KEY_ALT_I = EXTENDED_KEY_BASE + 23;
inline constexpr KeyCode KEY_ALT_O = EXTENDED_KEY_BASE + 24;
inline constexpr KeyCode KEY_ALT_P = EXTENDED_KEY_BASE + 25;
inline constexpr KeyCode KEY_ALT_A = EXTENDED_KEY_BASE + 30;
inline constexpr KeyCode KEY_ALT_S = EXTENDED_KEY_BASE + 31;
inline constexpr KeyCode KEY_ALT_D = EXTENDED_KEY_BASE + 32;
inline constexpr KeyCode KEY_ALT_F = EXTENDED_KEY_BASE + 33;
inline constexpr KeyCode KEY_ALT_G = EXTENDED_KEY_BASE + 34;
inline constexpr KeyCode KEY_ALT_H = EXTENDED_KEY_BASE + 35;
inline constexpr KeyCode KEY_ALT_J = EXTENDED_KEY_BASE + 36;
inline constexpr KeyCode KEY_ALT_K = EXTENDED_KEY_BASE + 37;
inline constexpr KeyCode KEY_ALT_L = EXTENDED_KEY_BASE + 38;
inline constexpr KeyCode KEY_ALT_Z = EXTENDED_KEY_BASE + 44;
inline constexpr KeyCode KEY_ALT_X = EXTENDED_KEY_BASE + 45;
inline constexpr KeyCode KEY_ALT_C = EXTENDED_KEY_BASE + 46;
inline constexpr KeyCode KEY_ALT_V = EXTENDED_KEY_BASE + 47;
inline constexpr KeyCode KEY_ALT_B = EXTENDED_KEY_BASE + 48;
inline constexpr KeyCode KEY_ALT_N = EXTENDED_KEY_BASE + 49;
inline constexpr KeyCode KEY_ALT_M = EXTENDED_KEY_BASE + 50;

// Alt with a digit of the top row.
inline constexpr KeyCode KEY_ALT_1 = EXTENDED_KEY_BASE + 120;
inline constexpr KeyCode KEY_ALT_2 = EXTENDED_KEY_BASE + 121;
inline constexpr KeyCode KEY_ALT_3 = EXTENDED_KEY_BASE + 122;
inline constexpr KeyCode KEY_ALT_4 = EXTENDED_KEY_BASE + 123;
inline constexpr KeyCode KEY_ALT_5 = EXTENDED_KEY_BASE + 124;
inline constexpr KeyCode KEY_ALT_6 = EXTENDED_KEY_BASE + 125;
inline constexpr KeyCode KEY_ALT_7 = EXTENDED_KEY_BASE + 126;
inline constexpr KeyCode KEY_ALT_8 = EXTENDED_KEY_BASE + 127;
inline constexpr KeyCode KEY_ALT_9 = EXTENDED_KEY_BASE + 128;
inline constexpr KeyCode KEY_ALT_0 = EXTENDED_KEY_BASE + 129;

// Alt with the letters a to z, and with the digits 0 to 9.
inline constexpr KeyCode ALT_LETTER_KEYS[26] = {
    KEY_ALT_A, KEY_ALT_B, KEY_ALT_C, KEY_ALT_D, KEY_ALT_E, KEY_ALT_F, KEY_ALT_G,
    KEY_ALT_H, KEY_ALT_I, KEY_ALT_J, KEY_ALT_K, KEY_ALT_L, KEY_ALT_M, KEY_ALT_N,
    KEY_ALT_O, KEY_ALT_P, KEY_ALT_Q, KEY_ALT_R, KEY_ALT_S, KEY_ALT_T, KEY_ALT_U,
    KEY_ALT_V, KEY_ALT_W, KEY_ALT_X, KEY_ALT_Y, KEY_ALT_Z};
inline constexpr KeyCode ALT_DIGIT_KEYS[10] = {KEY_ALT_0, KEY_ALT_1, KEY_ALT_2, KEY_ALT_3,
                                               KEY_ALT_4, KEY_ALT_5, KEY_ALT_6, KEY_ALT_7,
                                               KEY_ALT_8, KEY_ALT_9};

// Shift, Ctrl and Alt with the function keys.
inline constexpr KeyCode KEY_SHIFT_F1 = EXTENDED_KEY_BASE + 84;  // to Shift+F10: 93
inline constexpr KeyCode KEY_CTRL_F1 = EXTENDED_KEY_BASE + 94;   // to Ctrl+F10: 103
inline constexpr KeyCode KEY_ALT_F1 = EXTENDED_KEY_BASE + 104;   // to Alt+F10: 113
inline constexpr KeyCode KEY_SHIFT_F11 = EXTENDED_KEY_BASE + 135;
inline constexpr KeyCode KEY_SHIFT_F12 = EXTENDED_KEY_BASE + 136;
inline constexpr KeyCode KEY_CTRL_F11 = EXTENDED_KEY_BASE + 137;
inline constexpr KeyCode KEY_CTRL_F12 = EXTENDED_KEY_BASE + 138;
inline constexpr KeyCode KEY_ALT_F11 = EXTENDED_KEY_BASE + 139;
inline constexpr KeyCode KEY_ALT_F12 = EXTENDED_KEY_BASE + 140;

// Ctrl with the cursor keys and Tab.
inline constexpr KeyCode KEY_CTRL_LEFT = EXTENDED_KEY_BASE + 115;
inline constexpr KeyCode KEY_CTRL_RIGHT = EXTENDED_KEY_BASE + 116;
inline constexpr KeyCode KEY_CTRL_END = EXTENDED_KEY_BASE + 117;
inline constexpr KeyCode KEY_CTRL_PGDN = EXTENDED_KEY_BASE + 118;
inline constexpr KeyCode KEY_CTRL_HOME = EXTENDED_KEY_BASE + 119;
inline constexpr KeyCode KEY_CTRL_PGUP = EXTENDED_KEY_BASE + 132;
inline constexpr KeyCode KEY_CTRL_UP = EXTENDED_KEY_BASE + 141;
inline constexpr KeyCode KEY_CTRL_DOWN = EXTENDED_KEY_BASE + 145;
inline constexpr KeyCode KEY_CTRL_INS = EXTENDED_KEY_BASE + 146;
inline constexpr KeyCode KEY_CTRL_DEL = EXTENDED_KEY_BASE + 147;
inline constexpr KeyCode KEY_CTRL_TAB = EXTENDED_KEY_BASE + 148;

// Alt with the cursor keys, Esc, Backspace and Tab.
inline constexpr KeyCode KEY_ALT_HOME = EXTENDED_KEY_BASE + 151;
inline constexpr KeyCode KEY_ALT_UP = EXTENDED_KEY_BASE + 152;
inline constexpr KeyCode KEY_ALT_PGUP = EXTENDED_KEY_BASE + 153;
inline constexpr KeyCode KEY_ALT_LEFT = EXTENDED_KEY_BASE + 155;
inline constexpr KeyCode KEY_ALT_RIGHT = EXTENDED_KEY_BASE + 157;
inline constexpr KeyCode KEY_ALT_END = EXTENDED_KEY_BASE + 159;
inline constexpr KeyCode KEY_ALT_DOWN = EXTENDED_KEY_BASE + 160;
inline constexpr KeyCode KEY_ALT_PGDN = EXTENDED_KEY_BASE + 161;
inline constexpr KeyCode KEY_ALT_INS = EXTENDED_KEY_BASE + 162;
inline constexpr KeyCode KEY_ALT_DEL = EXTENDED_KEY_BASE + 163;
inline constexpr KeyCode KEY_ALT_ESC = EXTENDED_KEY_BASE + 1;
inline constexpr KeyCode KEY_ALT_BACKSPACE = EXTENDED_KEY_BASE + 14;
inline constexpr KeyCode KEY_ALT_TAB = EXTENDED_KEY_BASE + 165;

// Alt with the punctuation keys, by the US layout's characters on them.
inline constexpr KeyCode KEY_ALT_LEFT_BRACKET = EXTENDED_KEY_BASE + 26;
inline constexpr KeyCode KEY_ALT_RIGHT_BRACKET = EXTENDED_KEY_BASE + 27;
inline constexpr KeyCode KEY_ALT_SEMICOLON = EXTENDED_KEY_BASE + 39;
inline constexpr KeyCode KEY_ALT_QUOTE = EXTENDED_KEY_BASE + 40;
inline constexpr KeyCode KEY_ALT_BACKQUOTE = EXTENDED_KEY_BASE + 41;
inline constexpr KeyCode KEY_ALT_BACKSLASH = EXTENDED_KEY_BASE + 43;
inline constexpr KeyCode KEY_ALT_COMMA = EXTENDED_KEY_BASE + 51;
inline constexpr KeyCode KEY_ALT_PERIOD = EXTENDED_KEY_BASE + 52;
inline constexpr KeyCode KEY_ALT_SLASH = EXTENDED_KEY_BASE + 53;
inline constexpr KeyCode KEY_ALT_MINUS = EXTENDED_KEY_BASE + 130;
inline constexpr KeyCode KEY_ALT_EQUALS = EXTENDED_KEY_BASE + 131;

// Ctrl with keys other than letters: the control characters they give.
inline constexpr KeyCode KEY_CTRL_ENTER = 10;
inline constexpr KeyCode KEY_CTRL_LEFT_BRACKET = KEY_ESC;
inline constexpr KeyCode KEY_CTRL_BACKSLASH = 28;
inline constexpr KeyCode KEY_CTRL_RIGHT_BRACKET = 29;
inline constexpr KeyCode KEY_CTRL_6 = 30;
inline constexpr KeyCode KEY_CTRL_MINUS = 31;
inline constexpr KeyCode KEY_CTRL_BACKSPACE = 127;

// Stands for keys a device had no room to keep: refused, as any key a prompt
// doesn't take, where they were lost (key_queue.h).
inline constexpr KeyCode KEY_DROPPED = EXTENDED_KEY_BASE + 0xFE;
// A typed character that code page 437 cannot hold: no key set accepts it.
inline constexpr KeyCode KEY_UNMAPPABLE = EXTENDED_KEY_BASE + 0xFF;
// The highest code a device can deliver: the last scan code.
inline constexpr int KEY_CODE_MAX = EXTENDED_KEY_BASE + 0xFF;
