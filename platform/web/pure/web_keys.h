// The page's keys as the PC gives them: a key event of the browser in, the
// PC's code out. The event names its key twice, as the DOM does: `key`, what
// the key means with the layout and the modifiers held ("ArrowLeft", "F4",
// "s", "@"), and `code`, which key of the keyboard it is ("KeyS", "Digit2",
// "Numpad7").
//
// A key that types a character without Ctrl or Alt gives no code here: its
// character comes as the text the page's text field receives, composed by
// the layout, its dead keys or an input method (typed_text.h), as AltGr's
// characters do. The keypad's digits are text or cursor keys as Num Lock
// says, which the browser has already applied to `key`.
#pragma once

// The modifiers of a key event, as bits.
inline constexpr unsigned WEB_SHIFT = 1;
inline constexpr unsigned WEB_CTRL = 2;
inline constexpr unsigned WEB_ALT = 4;
inline constexpr unsigned WEB_ALT_GRAPH = 8;
inline constexpr unsigned WEB_CAPS_LOCK = 16;

// The modifiers held, from their DOM names (those of getModifierState:
// "Shift", "Control", "Alt", "AltGraph", "CapsLock") separated by spaces;
// other names are not modifiers of the PC's.
unsigned web_modifiers(const char* names);

// The PC's code of a key pressed, or 0 when it gives none of its own.
int web_key_code(const char* key, const char* code, unsigned modifiers);

// F11 alone and Alt+Enter switch the page to full screen and back.
bool web_key_is_full_screen_toggle(const char* key, unsigned modifiers);

// Ctrl+V and Shift+Insert paste: the browser's, whose text comes to the page's
// text field as typed.
bool web_key_is_paste(const char* key, const char* code, unsigned modifiers);
