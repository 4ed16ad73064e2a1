/*
 * Checks how a browser key event becomes one PC key code, and which events switch full screen
 * instead. Each case passes the event's key, its code and a set of modifier bits to web_key_code,
 * and compares the one number that comes back. A result of 0 means the event gives no code here,
 * either because the character arrives separately as text or because the PC has no such key. The
 * full-screen check looks only at key and modifiers.
 */
#include "platform/web/pure/web_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The PC's codes as numbers: 256 plus the scan code the BIOS gives.
constexpr int EXT = 256;
// Short names for the modifier bits, which are joined with |. CAPS is a lock state that comes
// along with other keys, so a case with CAPS expects the same answer as it would without it.
constexpr unsigned NONE = 0, SHIFT = WEB_SHIFT, CTRL = WEB_CTRL, ALT = WEB_ALT,
                   ALT_GRAPH = WEB_ALT_GRAPH, CAPS = WEB_CAPS_LOCK;

// One event and its expected code. Plain values are characters or control codes, such as 13 for
// Enter. Values from EXT up are keys without a character, such as F1 at 256 + 59 = 315. The name
// becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct KeyCase {
  const char* name;
  const char* key;   // the DOM's KeyboardEvent.key
  const char* code;  // the DOM's KeyboardEvent.code
  unsigned modifiers;
  int pc_code;
};

class WebKey : public ::testing::TestWithParam<KeyCase> {};

// Both key and code are needed: Enter and keypad Enter share a key, while the 7 above the letters
// and the keypad's 7 differ only in code.
TEST_P(WebKey, GivesThePcCode) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(web_key_code(c.key, c.code, c.modifiers), c.pc_code);
}

// Order of choice matters where rules overlap. Alt wins over Ctrl and Shift, so all three with F3
// give 0x68 + 2 = 0x6A, but AltGr, reported with Ctrl and Alt, still yields text and so 0. A Latin
// letter in key decides before the place does: "a" on KeyQ gives the scan code of A, 0x1E, whereas
// "ф" falls back to KeyA and Ctrl makes it 1. Ctrl+2 is 256 + 3, since a bare 0 would read as no
// code. F11 and F12 lie outside the run of F1 to F10: F12 is 0x86, not 70.
INSTANTIATE_TEST_SUITE_P(
    Keys, WebKey,
    ::testing::Values(
        // The keys the DOM names by what they do.
        KeyCase{"Enter", "Enter", "Enter", NONE, 13},
        KeyCase{"KeypadEnter", "Enter", "NumpadEnter", NONE, 13},
        KeyCase{"Escape", "Escape", "Escape", NONE, 27},
        KeyCase{"Backspace", "Backspace", "Backspace", NONE, 8},
        KeyCase{"Tab", "Tab", "Tab", NONE, 9}, KeyCase{"ShiftTab", "Tab", "Tab", SHIFT, EXT + 15},
        KeyCase{"F1", "F1", "F1", NONE, EXT + 59}, KeyCase{"F4", "F4", "F4", NONE, EXT + 62},
        KeyCase{"F5", "F5", "F5", NONE, EXT + 63}, KeyCase{"F10", "F10", "F10", NONE, EXT + 68},
        KeyCase{"F12", "F12", "F12", NONE, EXT + 0x86},
        KeyCase{"Home", "Home", "Home", NONE, EXT + 71},
        KeyCase{"End", "End", "End", NONE, EXT + 79},
        KeyCase{"Up", "ArrowUp", "ArrowUp", NONE, EXT + 72},
        KeyCase{"Down", "ArrowDown", "ArrowDown", NONE, EXT + 80},
        KeyCase{"Left", "ArrowLeft", "ArrowLeft", NONE, EXT + 75},
        KeyCase{"RightWithCapsLock", "ArrowRight", "ArrowRight", CAPS, EXT + 77},
        KeyCase{"ShiftRightIsRight", "ArrowRight", "ArrowRight", SHIFT, EXT + 77},
        KeyCase{"PageUp", "PageUp", "PageUp", NONE, EXT + 73},
        KeyCase{"PageDown", "PageDown", "PageDown", NONE, EXT + 81},
        KeyCase{"Insert", "Insert", "Insert", NONE, EXT + 82},
        KeyCase{"Delete", "Delete", "Delete", NONE, EXT + 83},
        // With Shift, Ctrl and Alt, as the window gives them.
        KeyCase{"ShiftF1", "F1", "F1", SHIFT, EXT + 0x54},
        KeyCase{"CtrlF10", "F10", "F10", CTRL, EXT + 0x67},
        KeyCase{"AltF1", "F1", "F1", ALT, EXT + 0x68},
        KeyCase{"ShiftF11", "F11", "F11", SHIFT, EXT + 0x87},
        KeyCase{"AltCountsBeforeCtrlAndShift", "F3", "F3", ALT | CTRL | SHIFT, EXT + 0x6A},
        KeyCase{"CtrlLeft", "ArrowLeft", "ArrowLeft", CTRL, EXT + 0x73},
        KeyCase{"CtrlHome", "Home", "Home", CTRL, EXT + 0x77},
        KeyCase{"AltUp", "ArrowUp", "ArrowUp", ALT, EXT + 0x98},
        KeyCase{"AltDelete", "Delete", "Delete", ALT, EXT + 0xA3},
        KeyCase{"CtrlEscapeIsEscape", "Escape", "Escape", CTRL, 27},
        KeyCase{"AltEscape", "Escape", "Escape", ALT, EXT + 0x01},
        KeyCase{"CtrlBackspace", "Backspace", "Backspace", CTRL, 127},
        KeyCase{"AltTab", "Tab", "Tab", ALT, EXT + 0xA5},
        KeyCase{"CtrlEnterIsLineFeed", "Enter", "Enter", CTRL, 10},
        // Character keys with Ctrl or Alt: the layout's letter, else the key's place.
        KeyCase{"AltS", "s", "KeyS", ALT, EXT + 0x1F},
        KeyCase{"AltShiftSIsAltS", "S", "KeyS", ALT | SHIFT, EXT + 0x1F},
        KeyCase{"AltOnAzertyIsTheLetterOnTheKey", "a", "KeyQ", ALT, EXT + 0x1E},
        KeyCase{"CtrlAIsOne", "a", "KeyA", CTRL, 1}, KeyCase{"CtrlZIs26", "z", "KeyZ", CTRL, 26},
        KeyCase{"CtrlOnCyrillicIsTheKeysPlace", "ф", "KeyA", CTRL, 1},
        KeyCase{"Alt1", "1", "Digit1", ALT, EXT + 0x78},
        KeyCase{"AltShift1IsAlt1", "!", "Digit1", ALT | SHIFT, EXT + 0x78},
        KeyCase{"Alt0", "0", "Digit0", ALT, EXT + 0x81},
        KeyCase{"Ctrl2IsNul", "2", "Digit2", CTRL, EXT + 3},
        KeyCase{"Ctrl6", "6", "Digit6", CTRL, 30},
        KeyCase{"Ctrl1GivesNothing", "1", "Digit1", CTRL, 0},
        KeyCase{"CtrlMinus", "-", "Minus", CTRL, 31},
        KeyCase{"AltMinus", "-", "Minus", ALT, EXT + 0x82},
        KeyCase{"AltEquals", "=", "Equal", ALT, EXT + 0x83},
        KeyCase{"CtrlLeftBracketIsEscape", "[", "BracketLeft", CTRL, 27},
        KeyCase{"AltSlash", "/", "Slash", ALT, EXT + 0x35},
        KeyCase{"AltSpaceIsSpace", " ", "Space", ALT, 32},
        // What comes as text, or is no key of the PC's.
        KeyCase{"LetterComesAsText", "a", "KeyA", NONE, 0},
        KeyCase{"ShiftedLetterComesAsText", "A", "KeyA", SHIFT, 0},
        KeyCase{"DigitComesAsText", "5", "Digit5", CAPS, 0},
        KeyCase{"SpaceComesAsText", " ", "Space", NONE, 0},
        KeyCase{"EnyeComesAsText", "ñ", "Semicolon", NONE, 0},
        KeyCase{"AltGrCharacterComesAsText", "@", "Digit2", CTRL | ALT | ALT_GRAPH, 0},
        KeyCase{"DeadKeyGivesNothing", "Dead", "BracketLeft", NONE, 0},
        KeyCase{"CapsLockKeyItselfGivesNothing", "CapsLock", "CapsLock", CAPS, 0},
        KeyCase{"ControlAloneGivesNothing", "Control", "ControlLeft", CTRL, 0},
        KeyCase{"F13IsNoKeyOfThePcs", "F13", "F13", NONE, 0},
        // The keypad: digits as text with Num Lock, the browser's cursor keys
        // without it; Ctrl and its cursor key whatever Num Lock says.
        KeyCase{"Keypad7NumLockOnComesAsText", "7", "Numpad7", NONE, 0},
        KeyCase{"Keypad7NumLockOffIsHome", "Home", "Numpad7", NONE, EXT + 71},
        KeyCase{"KeypadPointNumLockOffIsDelete", "Delete", "NumpadDecimal", NONE, EXT + 83},
        KeyCase{"CtrlKeypad7IsCtrlHome", "7", "Numpad7", CTRL, EXT + 0x77},
        KeyCase{"CtrlKeypad4IsCtrlLeft", "4", "Numpad4", CTRL, EXT + 0x73},
        KeyCase{"CtrlKeypadPointIsCtrlDelete", ",", "NumpadDecimal", CTRL, EXT + 0x93},
        KeyCase{"CtrlKeypad5GivesNothing", "5", "Numpad5", CTRL, 0},
        KeyCase{"AltKeypadDigitGivesNothing", "4", "Numpad4", ALT, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The two shortcuts are exact about Shift, Ctrl and Alt. Shift+F11 is refused here because it is a
// key for the program, and the table above expects 256 + 0x87 for it.
TEST(WebFullScreen, IsF11AloneOrAltEnter) {
  EXPECT_TRUE(web_key_is_full_screen_toggle("F11", NONE));
  // Caps Lock must be masked out before the modifiers are compared, or F11 would stop working
  // while the lock is on.
  EXPECT_TRUE(web_key_is_full_screen_toggle("F11", CAPS));
  EXPECT_TRUE(web_key_is_full_screen_toggle("Enter", ALT));
  EXPECT_FALSE(web_key_is_full_screen_toggle("F11", SHIFT));
  EXPECT_FALSE(web_key_is_full_screen_toggle("F11", CTRL));
  EXPECT_FALSE(web_key_is_full_screen_toggle("Enter", NONE));
  EXPECT_FALSE(web_key_is_full_screen_toggle("F10", NONE));
}

}  // namespace
