/*
 * Checks the translation of SDL input into the codes a PC keyboard gives. Two tables of cases
 * drive it: one passes a key and its modifiers to window_key_code, the other passes UTF-8 text to
 * window_text_codes. The two paths complement each other: a key whose character arrives as text
 * must give 0 on the key path, or one press would count twice. A last test covers Caps Lock and
 * the full-screen keys.
 */
#include "platform/window/window_keys.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device.h"

namespace {

// Keys without a character are expected at this base plus their PC scan code, so F1, scan code 59,
// is EXT + 59.
constexpr int EXT = EXTENDED_KEY_BASE;

// One key press and the code it must give; 0 means that the key path gives nothing.
struct KeyCase {
  const char* name;
  int32_t key;
  uint16_t mod;
  int code;
};

class WindowKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(WindowKey, GivesThePcCode) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(window_key_code(c.key, c.mod), c.code);
}

// The keypad cases come in pairs: with Num Lock off, 8 is the Up arrow (EXT + 72), and with it on
// the key gives 0, since the digit comes as text. Ctrl with a letter gives the letter's place in
// the alphabet, 1 for A and 26 for Z. Left Ctrl with right Alt is how AltGr can be reported, so Q
// must then stay text and not become Ctrl-Q. The names become part of the test names, so they must
// be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Keys, WindowKey,
    ::testing::Values(
        KeyCase{"Enter", SDLK_RETURN, KMOD_NONE, 13},
        KeyCase{"KeypadEnter", SDLK_KP_ENTER, KMOD_NUM, 13},
        KeyCase{"Escape", SDLK_ESCAPE, KMOD_NONE, 27},
        KeyCase{"Backspace", SDLK_BACKSPACE, KMOD_NONE, 8}, KeyCase{"Tab", SDLK_TAB, KMOD_NONE, 9},
        KeyCase{"ShiftTab", SDLK_TAB, KMOD_LSHIFT, EXT + 15},
        KeyCase{"F1", SDLK_F1, KMOD_NONE, EXT + 59}, KeyCase{"F4", SDLK_F4, KMOD_NONE, EXT + 62},
        KeyCase{"F10", SDLK_F10, KMOD_NONE, EXT + 68},
        KeyCase{"Home", SDLK_HOME, KMOD_NONE, EXT + 71},
        KeyCase{"End", SDLK_END, KMOD_NONE, EXT + 79}, KeyCase{"Up", SDLK_UP, KMOD_NONE, EXT + 72},
        KeyCase{"Down", SDLK_DOWN, KMOD_NONE, EXT + 80},
        KeyCase{"Left", SDLK_LEFT, KMOD_NONE, EXT + 75},
        KeyCase{"RightWithCapsLock", SDLK_RIGHT, KMOD_CAPS, EXT + 77},
        KeyCase{"PageUp", SDLK_PAGEUP, KMOD_NONE, EXT + 73},
        KeyCase{"PageDown", SDLK_PAGEDOWN, KMOD_NONE, EXT + 81},
        KeyCase{"Insert", SDLK_INSERT, KMOD_NONE, EXT + 82},
        KeyCase{"Delete", SDLK_DELETE, KMOD_NONE, EXT + 83},
        KeyCase{"Keypad8NumLockOffIsUp", SDLK_KP_8, KMOD_NONE, EXT + 72},
        KeyCase{"Keypad7NumLockOffIsHome", SDLK_KP_7, KMOD_NONE, EXT + 71},
        KeyCase{"Keypad3NumLockOffIsPageDown", SDLK_KP_3, KMOD_NONE, EXT + 81},
        KeyCase{"Keypad0NumLockOffIsInsert", SDLK_KP_0, KMOD_NONE, EXT + 82},
        KeyCase{"KeypadPointNumLockOffIsDelete", SDLK_KP_PERIOD, KMOD_NONE, EXT + 83},
        KeyCase{"Keypad5NumLockOffGivesNothing", SDLK_KP_5, KMOD_NONE, 0},
        KeyCase{"Keypad8NumLockOnComesAsText", SDLK_KP_8, KMOD_NUM, 0},
        KeyCase{"KeypadPointNumLockOnComesAsText", SDLK_KP_PERIOD, KMOD_NUM, 0},
        KeyCase{"LetterComesAsText", SDLK_a, KMOD_NONE, 0},
        KeyCase{"DigitComesAsText", SDLK_5, KMOD_CAPS, 0},
        KeyCase{"CtrlAIsOne", SDLK_a, KMOD_LCTRL, 1}, KeyCase{"CtrlZIs26", SDLK_z, KMOD_RCTRL, 26},
        KeyCase{"AltGrLetterIsText", SDLK_q, KMOD_LCTRL | KMOD_RALT, 0},
        KeyCase{"CapsLockKeyItselfGivesNothing", SDLK_CAPSLOCK, KMOD_CAPS, 0},
        KeyCase{"ShiftAloneGivesNothing", SDLK_LSHIFT, KMOD_LSHIFT, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct TextCase {
  const char* name;
  const char* utf8;
  std::vector<int> codes;
};

class WindowText : public ::testing::TestWithParam<TextCase> {};

// The buffer has room for 8 codes, and the longest case gives 3. The returned count bounds the
// comparison, so the unset rest of the buffer is not read.
TEST_P(WindowText, GivesCodePage437Codes) {
  const TextCase& c = GetParam();
  int out[8];
  int n = window_text_codes(c.utf8, out, 8);
  EXPECT_EQ(std::vector<int>(out, out + n), c.codes);
}

// Codes are counted by character, not by byte: "añ€" is 1 + 2 + 3 bytes but gives 3 codes. A
// character outside the code page still gives one KEY_UNMAPPABLE instead of vanishing, and so does
// a lone lead byte such as 0xC3.
INSTANTIATE_TEST_SUITE_P(
    Text, WindowText,
    ::testing::Values(TextCase{"Digit", "7", {'7'}}, TextCase{"Letter", "q", {'q'}},
                      TextCase{"EnyeIs164", "ñ", {164}}, TextCase{"CapitalEnye", "Ñ", {165}},
                      TextCase{"ComposedAcute", "á", {160}},
                      TextCase{"InvertedQuestion", "¿", {168}},
                      TextCase{"EuroIsUnmappable", "€", {KEY_UNMAPPABLE}},
                      TextCase{"PictureIsUnmappable", "☺", {KEY_UNMAPPABLE}},
                      TextCase{"SeveralComposed", "añ€", {'a', 164, KEY_UNMAPPABLE}},
                      TextCase{"BrokenByteIsUnmappable", "\xC3", {KEY_UNMAPPABLE}},
                      TextCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Other modifiers held at the same time must not change the answer: Num Lock and Shift neither
// hide Caps Lock nor pass for it. Enter toggles full screen only together with Alt, while F11 does
// so alone.
TEST(WindowModifiers, CapsLockAndFullScreenToggle) {
  EXPECT_TRUE(window_caps_lock(KMOD_CAPS));
  EXPECT_TRUE(window_caps_lock(KMOD_CAPS | KMOD_NUM | KMOD_LSHIFT));
  EXPECT_FALSE(window_caps_lock(KMOD_NUM | KMOD_SHIFT));
  EXPECT_TRUE(window_is_full_screen_toggle(SDLK_F11, KMOD_NONE));
  EXPECT_TRUE(window_is_full_screen_toggle(SDLK_RETURN, KMOD_LALT));
  EXPECT_TRUE(window_is_full_screen_toggle(SDLK_KP_ENTER, KMOD_RALT | KMOD_NUM));
  EXPECT_FALSE(window_is_full_screen_toggle(SDLK_RETURN, KMOD_NONE));
  EXPECT_FALSE(window_is_full_screen_toggle(SDLK_F10, KMOD_LALT));
}

}  // namespace
