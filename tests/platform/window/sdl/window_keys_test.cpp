/*
 * Checks how SDL key presses, releases and text become PC key codes. window_key_code is tried
 * alone: one key with its place and modifiers gives one code or 0. Then whole runs of events go
 * through a WindowKeyboard, which carries state from one event to the next: some presses wait
 * until what follows shows whether they were a character, an Alt combination or a cursor key, and
 * keypad digits typed with Alt gather until Alt is let go. codes_of plays such a run and joins the
 * codes that come out. The last test covers the Caps Lock state and the full screen shortcuts.
 */
#include "platform/window/sdl/window_keys.h"

#include <SDL_keycode.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.h"

namespace {

// The PC's codes as numbers: 256 plus the scan code the BIOS gives.
constexpr int EXT = 256;
// A dead key, which SDL names by no character (as under X: the Spanish
// layout's ´ and the key right of P).
constexpr int32_t DEAD_KEY = SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_UNKNOWN);
// Keys of the Spanish layout by the symbols SDL gives them.
constexpr int32_t ENYE = 0xF1, CEDILLA = 0xE7, ORDINAL = 0xBA, INVERTED_EXCLAMATION = 0xA1;

// One key looked up without any history. The rows give the modifiers before the code and the place
// last, while window_key_code takes the place second; all of them are integers, so a mixed-up
// order can still compile.
struct KeyCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters and
  // digits.
  const char* name;
  // SDL's keycode, which names the key's symbol without Shift: Shift+A is still SDLK_a, with the
  // Shift in mod.
  int32_t key;
  // The KMOD bits, with left and right Shift, Ctrl and Alt apart, and the Num Lock and Caps Lock
  // states among them.
  uint16_t mod;
  // Below 256 a character, from 256 up a key that has none, and 0 for no code. Ctrl+2 makes NUL
  // but is expected as 256 + 3 = 259, which can be told from no code.
  int code;
  // Matters when the key's symbol is not one the PC knows. With Alt, ENYE at
  // SDL_SCANCODE_SEMICOLON gives 256 + 0x27 = 295, while at the default place it gives 0.
  int scancode = SDL_SCANCODE_UNKNOWN;  // the key's place, where the case needs it
};

class WindowKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(WindowKey, GivesThePcCode) {
  const KeyCase& c = GetParam();
  // With no text to look at, this lookup takes the right Alt for plain Alt, as in the AltRight
  // row; telling it from AltGr is left to the sequences further down.
  EXPECT_EQ(window_key_code(c.key, c.scancode, c.mod), c.code);
}

// The modifiers choose a run of codes and the key its position in it. F1 to F10 start from 59
// alone, 0x54 with Shift, 0x5E with Ctrl and 0x68 with Alt, so F3 with all three held is 256 +
// 0x68 + 2 = 362, as Alt wins. A key whose symbol the PC knows goes by that symbol: with Alt, the
// quote at the place of minus gives 0x28, not the 0x82 of minus. Plain letters and digits expect
// 0, because their character comes in a text event and a code here too would type it twice.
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
        KeyCase{"F12", SDLK_F12, KMOD_NONE, EXT + 0x86},
        KeyCase{"Home", SDLK_HOME, KMOD_NONE, EXT + 71},
        KeyCase{"End", SDLK_END, KMOD_NONE, EXT + 79}, KeyCase{"Up", SDLK_UP, KMOD_NONE, EXT + 72},
        KeyCase{"Down", SDLK_DOWN, KMOD_NONE, EXT + 80},
        KeyCase{"Left", SDLK_LEFT, KMOD_NONE, EXT + 75},
        KeyCase{"RightWithCapsLock", SDLK_RIGHT, KMOD_CAPS, EXT + 77},
        KeyCase{"ShiftRightIsRight", SDLK_RIGHT, KMOD_RSHIFT, EXT + 77},
        KeyCase{"PageUp", SDLK_PAGEUP, KMOD_NONE, EXT + 73},
        KeyCase{"PageDown", SDLK_PAGEDOWN, KMOD_NONE, EXT + 81},
        KeyCase{"Insert", SDLK_INSERT, KMOD_NONE, EXT + 82},
        KeyCase{"Delete", SDLK_DELETE, KMOD_NONE, EXT + 83},
        // Shift, Ctrl and Alt with the function keys.
        KeyCase{"ShiftF1", SDLK_F1, KMOD_LSHIFT, EXT + 0x54},
        KeyCase{"ShiftF10", SDLK_F10, KMOD_RSHIFT, EXT + 0x5D},
        KeyCase{"CtrlF1", SDLK_F1, KMOD_LCTRL, EXT + 0x5E},
        KeyCase{"CtrlF10", SDLK_F10, KMOD_RCTRL, EXT + 0x67},
        KeyCase{"AltF1", SDLK_F1, KMOD_LALT, EXT + 0x68},
        KeyCase{"AltF10", SDLK_F10, KMOD_LALT, EXT + 0x71},
        KeyCase{"ShiftF11", SDLK_F11, KMOD_LSHIFT, EXT + 0x87},
        KeyCase{"ShiftF12", SDLK_F12, KMOD_LSHIFT, EXT + 0x88},
        KeyCase{"CtrlF11", SDLK_F11, KMOD_LCTRL, EXT + 0x89},
        KeyCase{"CtrlF12", SDLK_F12, KMOD_LCTRL, EXT + 0x8A},
        KeyCase{"AltF11", SDLK_F11, KMOD_LALT, EXT + 0x8B},
        KeyCase{"AltF12", SDLK_F12, KMOD_LALT, EXT + 0x8C},
        KeyCase{"AltCountsBeforeCtrlAndShift", SDLK_F3, KMOD_LALT | KMOD_LCTRL | KMOD_LSHIFT,
                EXT + 0x6A},
        // Ctrl and Alt with the cursor keys.
        KeyCase{"CtrlLeft", SDLK_LEFT, KMOD_LCTRL, EXT + 0x73},
        KeyCase{"CtrlRight", SDLK_RIGHT, KMOD_LCTRL, EXT + 0x74},
        KeyCase{"CtrlEnd", SDLK_END, KMOD_LCTRL, EXT + 0x75},
        KeyCase{"CtrlPageDown", SDLK_PAGEDOWN, KMOD_LCTRL, EXT + 0x76},
        KeyCase{"CtrlHome", SDLK_HOME, KMOD_RCTRL, EXT + 0x77},
        KeyCase{"CtrlPageUp", SDLK_PAGEUP, KMOD_LCTRL, EXT + 0x84},
        KeyCase{"CtrlUp", SDLK_UP, KMOD_LCTRL, EXT + 0x8D},
        KeyCase{"CtrlDown", SDLK_DOWN, KMOD_LCTRL, EXT + 0x91},
        KeyCase{"CtrlInsert", SDLK_INSERT, KMOD_LCTRL, EXT + 0x92},
        KeyCase{"CtrlDelete", SDLK_DELETE, KMOD_LCTRL, EXT + 0x93},
        KeyCase{"AltHome", SDLK_HOME, KMOD_LALT, EXT + 0x97},
        KeyCase{"AltUp", SDLK_UP, KMOD_LALT, EXT + 0x98},
        KeyCase{"AltPageUp", SDLK_PAGEUP, KMOD_LALT, EXT + 0x99},
        KeyCase{"AltLeft", SDLK_LEFT, KMOD_LALT, EXT + 0x9B},
        KeyCase{"AltRight", SDLK_RIGHT, KMOD_RALT, EXT + 0x9D},
        KeyCase{"AltEnd", SDLK_END, KMOD_LALT, EXT + 0x9F},
        KeyCase{"AltDown", SDLK_DOWN, KMOD_LALT, EXT + 0xA0},
        KeyCase{"AltPageDown", SDLK_PAGEDOWN, KMOD_LALT, EXT + 0xA1},
        KeyCase{"AltInsert", SDLK_INSERT, KMOD_LALT, EXT + 0xA2},
        KeyCase{"AltDelete", SDLK_DELETE, KMOD_LALT, EXT + 0xA3},
        // Ctrl and Alt with Esc, Backspace, Tab and Enter.
        KeyCase{"CtrlEscapeIsEscape", SDLK_ESCAPE, KMOD_LCTRL, 27},
        KeyCase{"AltEscape", SDLK_ESCAPE, KMOD_LALT, EXT + 0x01},
        KeyCase{"CtrlBackspace", SDLK_BACKSPACE, KMOD_LCTRL, 127},
        KeyCase{"AltBackspace", SDLK_BACKSPACE, KMOD_LALT, EXT + 0x0E},
        KeyCase{"CtrlTab", SDLK_TAB, KMOD_LCTRL, EXT + 0x94},
        KeyCase{"AltTab", SDLK_TAB, KMOD_LALT, EXT + 0xA5},
        KeyCase{"CtrlEnterIsLineFeed", SDLK_RETURN, KMOD_LCTRL, 10},
        // Alt with the letters, the digits and the punctuation of the main block.
        KeyCase{"AltQ", SDLK_q, KMOD_LALT, EXT + 0x10},
        KeyCase{"AltP", SDLK_p, KMOD_LALT, EXT + 0x19},
        KeyCase{"AltA", SDLK_a, KMOD_LALT, EXT + 0x1E},
        KeyCase{"AltS", SDLK_s, KMOD_LALT, EXT + 0x1F},
        KeyCase{"AltL", SDLK_l, KMOD_LALT, EXT + 0x26},
        KeyCase{"AltZ", SDLK_z, KMOD_LALT, EXT + 0x2C},
        KeyCase{"AltM", SDLK_m, KMOD_LALT, EXT + 0x32},
        KeyCase{"AltShiftSIsAltS", SDLK_s, KMOD_LALT | KMOD_LSHIFT, EXT + 0x1F},
        KeyCase{"Alt1", SDLK_1, KMOD_LALT, EXT + 0x78},
        KeyCase{"Alt5", SDLK_5, KMOD_LALT, EXT + 0x7C},
        KeyCase{"Alt9", SDLK_9, KMOD_LALT, EXT + 0x80},
        KeyCase{"Alt0", SDLK_0, KMOD_LALT, EXT + 0x81},
        KeyCase{"AltMinus", SDLK_MINUS, KMOD_LALT, EXT + 0x82},
        KeyCase{"AltEquals", SDLK_EQUALS, KMOD_LALT, EXT + 0x83},
        KeyCase{"AltLeftBracket", SDLK_LEFTBRACKET, KMOD_LALT, EXT + 0x1A},
        KeyCase{"AltSlash", SDLK_SLASH, KMOD_LALT, EXT + 0x35},
        KeyCase{"AltSpaceIsSpace", SDLK_SPACE, KMOD_LALT, 32},
        KeyCase{"AltKeyOfNoPlaceGivesNothing", ENYE, KMOD_LALT, 0},
        // Keys whose symbol is none of the PC's, by their place, as the PC
        // knows them: the Spanish layout's, and a Cyrillic letter.
        KeyCase{"AltEnyeIsAltSemicolon", ENYE, KMOD_LALT, EXT + 0x27, SDL_SCANCODE_SEMICOLON},
        KeyCase{"AltAcuteIsAltQuote", DEAD_KEY, KMOD_LALT, EXT + 0x28, SDL_SCANCODE_APOSTROPHE},
        KeyCase{"AltOrdinalIsAltBackquote", ORDINAL, KMOD_LALT, EXT + 0x29, SDL_SCANCODE_GRAVE},
        KeyCase{"AltCedillaIsAltBackslash", CEDILLA, KMOD_LALT, EXT + 0x2B, SDL_SCANCODE_BACKSLASH},
        KeyCase{"AltPlusIsAltRightBracket", SDLK_PLUS, KMOD_LALT, EXT + 0x1B,
                SDL_SCANCODE_RIGHTBRACKET},
        KeyCase{"AltInvertedExclamationIsAltEquals", INVERTED_EXCLAMATION, KMOD_LALT, EXT + 0x83,
                SDL_SCANCODE_EQUALS},
        KeyCase{"CtrlKeyRightOfPIsEscape", DEAD_KEY, KMOD_LCTRL, 27, SDL_SCANCODE_LEFTBRACKET},
        KeyCase{"CtrlPlusIsCtrlRightBracket", SDLK_PLUS, KMOD_LCTRL, 29, SDL_SCANCODE_RIGHTBRACKET},
        KeyCase{"CtrlEnyeGivesNothing", ENYE, KMOD_LCTRL, 0, SDL_SCANCODE_SEMICOLON},
        KeyCase{"EnyeAloneComesAsText", ENYE, KMOD_NONE, 0, SDL_SCANCODE_SEMICOLON},
        KeyCase{"AltCyrillicLetterIsByPlace", 0x444, KMOD_LALT, EXT + 0x1E, SDL_SCANCODE_A},
        KeyCase{"ThePcsSymbolCountsBeforeThePlace", SDLK_QUOTE, KMOD_LALT, EXT + 0x28,
                SDL_SCANCODE_MINUS},
        // Ctrl with the letters and the keys that make control characters.
        KeyCase{"CtrlAIsOne", SDLK_a, KMOD_LCTRL, 1}, KeyCase{"CtrlZIs26", SDLK_z, KMOD_RCTRL, 26},
        KeyCase{"CtrlLeftBracketIsEscape", SDLK_LEFTBRACKET, KMOD_LCTRL, 27},
        KeyCase{"CtrlBackslash", SDLK_BACKSLASH, KMOD_LCTRL, 28},
        KeyCase{"CtrlRightBracket", SDLK_RIGHTBRACKET, KMOD_LCTRL, 29},
        KeyCase{"Ctrl6", SDLK_6, KMOD_LCTRL, 30}, KeyCase{"CtrlMinus", SDLK_MINUS, KMOD_LCTRL, 31},
        KeyCase{"Ctrl2IsNul", SDLK_2, KMOD_LCTRL, EXT + 3},
        KeyCase{"Ctrl1GivesNothing", SDLK_1, KMOD_LCTRL, 0},
        // The keypad: with Num Lock off the cursor keys under its digits,
        // Shift reversing the lock; Ctrl with the cursor keys.
        KeyCase{"Keypad8NumLockOffIsUp", SDLK_KP_8, KMOD_NONE, EXT + 72},
        KeyCase{"Keypad7NumLockOffIsHome", SDLK_KP_7, KMOD_NONE, EXT + 71},
        KeyCase{"Keypad8NumLockOnIsItsDigit", SDLK_KP_8, KMOD_NUM, '8'},
        KeyCase{"KeypadPointNumLockOnIsThePoint", SDLK_KP_PERIOD, KMOD_NUM, '.'},
        KeyCase{"ShiftKeypad8NumLockOnIsUp", SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT, EXT + 72},
        KeyCase{"ShiftKeypad8NumLockOffIsItsDigit", SDLK_KP_8, KMOD_LSHIFT, '8'},
        KeyCase{"ShiftKeypad5NumLockOffIsItsDigit", SDLK_KP_5, KMOD_RSHIFT, '5'},
        KeyCase{"ShiftKeypadPointNumLockOffIsThePoint", SDLK_KP_PERIOD, KMOD_LSHIFT, '.'},
        KeyCase{"Keypad3IsPageDown", SDLK_KP_3, KMOD_NONE, EXT + 81},
        KeyCase{"Keypad0IsInsert", SDLK_KP_0, KMOD_NONE, EXT + 82},
        KeyCase{"KeypadPointIsDelete", SDLK_KP_PERIOD, KMOD_NONE, EXT + 83},
        KeyCase{"Keypad5GivesNothing", SDLK_KP_5, KMOD_NONE, 0},
        KeyCase{"CtrlKeypad7IsCtrlHome", SDLK_KP_7, KMOD_LCTRL | KMOD_NUM, EXT + 0x77},
        KeyCase{"CtrlKeypad4IsCtrlLeft", SDLK_KP_4, KMOD_LCTRL, EXT + 0x73},
        KeyCase{"AltKeypadDigitComposesInstead", SDLK_KP_4, KMOD_LALT, 0},
        KeyCase{"LetterComesAsText", SDLK_a, KMOD_NONE, 0},
        KeyCase{"ShiftedLetterComesAsText", SDLK_a, KMOD_LSHIFT, 0},
        KeyCase{"DigitComesAsText", SDLK_5, KMOD_CAPS, 0},
        KeyCase{"CapsLockKeyItselfGivesNothing", SDLK_CAPSLOCK, KMOD_CAPS, 0},
        KeyCase{"ShiftAloneGivesNothing", SDLK_LSHIFT, KMOD_LSHIFT, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The events of a keyboard, in the order the desktop sends them.
struct Event {
  // settle is not a keyboard event: it calls window_keys_settle, which brings out a code still
  // waiting when nothing more follows. A press of SDLK_KP_4 and then settle gives the cursor key,
  // 256 + 75 = 331.
  enum Kind { press, release, text, settle } kind;
  int32_t key = 0;
  // The state once the event has happened: pressing the left Alt carries LALT, and letting the
  // right one go while the left is held carries only LALT. A number composed with both Alts held
  // depends on this.
  uint16_t mod = KMOD_NONE;
  // UTF-8, and it may hold more than one character: "añ" without a press gives 'a' and 164, two
  // codes from one event.
  const char* utf8 = "";
  int scancode = SDL_SCANCODE_UNKNOWN;
};

// The place is needed for Alt or Ctrl with a key whose symbol the PC lacks; other rows can leave
// it out.
Event down(int32_t key, uint16_t mod = KMOD_NONE, int scancode = SDL_SCANCODE_UNKNOWN) {
  return {Event::press, key, mod, "", scancode};
}
// The default of no modifiers fits letting go of the last one held, so up(SDLK_LALT) is the event
// that ends a composed number.
Event up(int32_t key, uint16_t mod = KMOD_NONE) {
  return {Event::release, key, mod};
}
// Carries no key: the text belongs to the press right before it, if there is one, so its position
// in the run decides its meaning.
Event text(const char* utf8) {
  return {Event::text, 0, KMOD_NONE, utf8};
}
const Event SETTLE{Event::settle};

// The codes are compared as one list over the whole run, so a row fixes their order but not which
// event gave each one.
struct SequenceCase {
  const char* name;
  // Nothing may stand between a press and its text. F5 pressed, released and then the text "x"
  // gives both 256 + 63 = 319 and 'x', as the text no longer belongs to the press.
  std::vector<Event> events;
  std::vector<int> codes;
};

// Plays the events on a keyboard of their own, so that no row sees what another left behind. It
// does not settle by itself at the end: a code still waiting then is absent from the result unless
// the row ends with SETTLE.
std::vector<int> codes_of(const std::vector<Event>& events) {
  WindowKeyboard k;
  // Must come before the first event, because the calls below work on what k already holds.
  window_keys_clear(k);
  std::vector<int> codes;
  for (const Event& e : events) {
    // Used afresh for each event; only the first n entries mean anything, and n may be 0.
    int out[WINDOW_KEYS_MAX_CODES];
    // One call runs per event, chosen by kind, and returns how many codes it wrote. A code can
    // belong to an earlier press: SDLK_KP_1, then SDLK_b with the text "b", gives 256 + 79 and
    // 'b', the cursor key having waited for what followed. A kind added to the enum would end up
    // in window_keys_settle unless it gets a branch of its own.
    int n = e.kind == Event::press     ? window_keys_press(k, e.key, e.scancode, e.mod, out)
            : e.kind == Event::release ? window_keys_release(k, e.key, e.mod, out)
            : e.kind == Event::text    ? window_keys_text(k, e.utf8, out)
                                       : window_keys_settle(k, out);
    codes.insert(codes.end(), out, out + n);
  }
  return codes;
}

class WindowKeySequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(WindowKeySequence, GivesThePcCodes) {
  EXPECT_EQ(codes_of(GetParam().events), GetParam().codes);
}

// LALT and RALT stay apart because the right Alt may be AltGr: for the key 2 with the text "@",
// RALT gives '@' but LALT gives Alt+2, 256 + 0x79 = 377.
constexpr uint16_t LALT = KMOD_LALT, RALT = KMOD_RALT, CTRL = KMOD_LCTRL, NUM = KMOD_NUM;

// With the right Alt, a text other than the key's own is typed, while its own letter or no text
// means Alt. Alt with keypad digits builds a number, given when the last Alt goes up: 1, 6, 4
// makes 164, and 3, 0, 0 makes 300 - 256 = 44. Where the texts "5" and "3" come too, the expected
// '5' is character 53, composed from both digits; the texts add nothing. Another key drops the
// digits so far, so 6, 5, x, 6, 6 ends in 66, 'B', but Shift keeps them. A number that comes to 0
// gives no code.
INSTANTIATE_TEST_SUITE_P(
    Events, WindowKeySequence,
    ::testing::Values(
        SequenceCase{"LetterIsItsText", {down(SDLK_a), text("a"), up(SDLK_a)}, {'a'}},
        SequenceCase{"EnyeIsItsText", {down(0xF1), text("ñ"), up(0xF1), SETTLE}, {164}},
        // The desktop's text for a press with Alt is not typed.
        SequenceCase{"AltSIsAltSAlone",
                     {down(SDLK_LALT, LALT), down(SDLK_s, LALT), text("s"), up(SDLK_LALT),
                      up(SDLK_s), SETTLE},
                     {EXT + 0x1F}},
        SequenceCase{"AltShiftSIsAltSAlone",
                     {down(SDLK_s, LALT | KMOD_LSHIFT), text("S"), SETTLE},
                     {EXT + 0x1F}},
        SequenceCase{"Alt5IsAlt5Alone", {down(SDLK_5, LALT), text("5"), SETTLE}, {EXT + 0x7C}},
        SequenceCase{"AltSThenS",
                     {down(SDLK_s, LALT), text("s"), up(SDLK_s), down(SDLK_s), text("s")},
                     {EXT + 0x1F, 's'}},
        SequenceCase{"CtrlDigitTypesNothing", {down(SDLK_1, CTRL), text("1"), SETTLE}, {}},
        SequenceCase{"CtrlLeftBracketIsEscape", {down(SDLK_LEFTBRACKET, CTRL), SETTLE}, {27}},
        // Only the event right after a press is its text.
        SequenceCase{"TextAfterARelease", {down(SDLK_F5), up(SDLK_F5), text("x")}, {EXT + 63, 'x'}},
        SequenceCase{"TextWithoutAPress", {text("añ")}, {'a', 164}},
        // The right Alt is AltGr where the text says so.
        SequenceCase{
            "AltGrCharacter",
            {down(SDLK_RALT, RALT), down(SDLK_2, RALT), text("@"), up(SDLK_2, RALT), up(SDLK_RALT)},
            {'@'}},
        SequenceCase{"AltGrAsCtrlAndAlt", {down(SDLK_q, CTRL | RALT), text("@"), SETTLE}, {'@'}},
        SequenceCase{
            "RightAltGivingTheKeysOwnText", {down(SDLK_s, RALT), text("s"), SETTLE}, {EXT + 0x1F}},
        SequenceCase{"RightAltWithoutText", {down(SDLK_s, RALT), SETTLE}, {EXT + 0x1F}},
        SequenceCase{"RightAltThenAnotherPress",
                     {down(SDLK_s, RALT), down(SDLK_a), text("a")},
                     {EXT + 0x1F, 'a'}},
        SequenceCase{
            "LeftAltIsAltWhateverTheText", {down(SDLK_2, LALT), text("@"), SETTLE}, {EXT + 0x79}},
        SequenceCase{"RightAltWithArrowIsAlt", {down(SDLK_LEFT, RALT), SETTLE}, {EXT + 0x9B}},
        // AltGr on the Spanish layout, as SDL gives its keys under X: the
        // characters of keys whose symbols are none of the PC's.
        SequenceCase{"AltGrOrdinalIsBackslash",
                     {down(SDLK_RALT, RALT), down(ORDINAL, RALT, SDL_SCANCODE_GRAVE), text("\\"),
                      up(ORDINAL, RALT), up(SDLK_RALT)},
                     {'\\'}},
        SequenceCase{
            "AltGrOneIsBar", {down(SDLK_1, RALT, SDL_SCANCODE_1), text("|"), SETTLE}, {'|'}},
        SequenceCase{"AltGrKeyRightOfPIsLeftBracket",
                     {down(DEAD_KEY, RALT, SDL_SCANCODE_LEFTBRACKET), text("["), SETTLE},
                     {'['}},
        SequenceCase{"AltGrPlusIsRightBracket",
                     {down(SDLK_PLUS, RALT, SDL_SCANCODE_RIGHTBRACKET), text("]"), SETTLE},
                     {']'}},
        SequenceCase{"AltGrAcuteIsLeftBrace",
                     {down(DEAD_KEY, RALT, SDL_SCANCODE_APOSTROPHE), text("{"), SETTLE},
                     {'{'}},
        SequenceCase{"AltGrCedillaIsRightBrace",
                     {down(CEDILLA, RALT, SDL_SCANCODE_BACKSLASH), text("}"), SETTLE},
                     {'}'}},
        SequenceCase{"RightAltGivingTheEnyesOwnTextIsAltSemicolon",
                     {down(ENYE, RALT, SDL_SCANCODE_SEMICOLON), text("Ñ"), SETTLE},
                     {EXT + 0x27}},
        SequenceCase{"AltEnyeTypesNothing",
                     {down(ENYE, LALT, SDL_SCANCODE_SEMICOLON), text("ñ"), SETTLE},
                     {EXT + 0x27}},
        SequenceCase{"CtrlKeyRightOfPIsEscape",
                     {down(DEAD_KEY, CTRL, SDL_SCANCODE_LEFTBRACKET), SETTLE},
                     {27}},
        SequenceCase{"DeadKeyThenLetterIsTheComposedText",
                     {down(DEAD_KEY, KMOD_NONE, SDL_SCANCODE_APOSTROPHE), up(DEAD_KEY),
                      down(SDLK_a, KMOD_NONE, SDL_SCANCODE_A), text("á"), SETTLE},
                     {160}},
        // The keypad: its digit when the desktop types one, else its cursor key.
        SequenceCase{"KeypadDigit", {down(SDLK_KP_8, NUM), text("8"), up(SDLK_KP_8, NUM)}, {'8'}},
        SequenceCase{"KeypadDigitTypedWhereNumLockSeemedOff",
                     {down(SDLK_KP_8), text("8"), up(SDLK_KP_8)},
                     {'8'}},
        SequenceCase{"KeypadCursorKey", {down(SDLK_KP_8), up(SDLK_KP_8)}, {EXT + 72}},
        // Shift reverses Num Lock: with it off the keypad types its digits,
        // though the desktop sends no text for them.
        SequenceCase{"ShiftKeypadDigitWithoutText",
                     {down(SDLK_LSHIFT, KMOD_LSHIFT), down(SDLK_KP_7, KMOD_LSHIFT),
                      up(SDLK_KP_7, KMOD_LSHIFT), up(SDLK_LSHIFT)},
                     {'7'}},
        SequenceCase{"ShiftKeypadDigitWithItsText",
                     {down(SDLK_KP_7, KMOD_LSHIFT), text("7"), SETTLE},
                     {'7'}},
        SequenceCase{
            "KeypadPointAsTheLayoutsComma", {down(SDLK_KP_PERIOD, NUM), text(","), SETTLE}, {','}},
        SequenceCase{
            "KeypadDigitWithoutTextWhereNumLockIsOn", {down(SDLK_KP_2, NUM), SETTLE}, {'2'}},
        SequenceCase{"KeypadCursorKeyAtTheEnd", {down(SDLK_KP_4), SETTLE}, {EXT + 75}},
        SequenceCase{"KeypadCursorKeyThenLetter",
                     {down(SDLK_KP_1), down(SDLK_b), text("b")},
                     {EXT + 79, 'b'}},
        SequenceCase{"CtrlKeypadDigitIsCtrlCursorKey",
                     {down(SDLK_KP_7, CTRL | NUM), text("7"), SETTLE},
                     {EXT + 0x77}},
        // Alt with the keypad's digits composes a character when Alt is let go.
        SequenceCase{"AltKeypadComposesEnye",
                     {down(SDLK_LALT, LALT), down(SDLK_KP_1, LALT), up(SDLK_KP_1, LALT),
                      down(SDLK_KP_6, LALT), up(SDLK_KP_6, LALT), down(SDLK_KP_4, LALT),
                      up(SDLK_KP_4, LALT), up(SDLK_LALT)},
                     {164}},
        SequenceCase{"AltKeypadDigitsTypedAsTextDontCount",
                     {down(SDLK_KP_5, LALT | NUM), text("5"), down(SDLK_KP_3, LALT | NUM),
                      text("3"), up(SDLK_LALT, NUM)},
                     {'5'}},
        SequenceCase{
            "AltKeypadTakesTheNumberModulo256",
            {down(SDLK_KP_3, LALT), down(SDLK_KP_0, LALT), down(SDLK_KP_0, LALT), up(SDLK_LALT)},
            {300 - 256}},
        SequenceCase{"AltKeypadZeroGivesNothing",
                     {down(SDLK_KP_2, LALT), down(SDLK_KP_5, LALT), down(SDLK_KP_6, LALT),
                      up(SDLK_LALT), down(SDLK_KP_0, LALT), up(SDLK_RALT)},
                     {}},
        SequenceCase{"AltKeypadStartsAgainAfterAnotherKey",
                     {down(SDLK_KP_6, LALT), down(SDLK_KP_5, LALT), down(SDLK_x, LALT), text("x"),
                      down(SDLK_KP_6, LALT), down(SDLK_KP_6, LALT), up(SDLK_LALT)},
                     {EXT + 0x2D, 'B'}},
        SequenceCase{
            "AltKeypadWaitsForBothAlts",
            {down(SDLK_KP_6, LALT | RALT), down(SDLK_KP_5, LALT | RALT), up(SDLK_RALT, LALT),
             down(SDLK_LSHIFT, LALT | KMOD_LSHIFT), up(SDLK_LALT, KMOD_LSHIFT)},
            {'A'}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowModifiers, CapsLockAndFullScreenToggle) {
  EXPECT_TRUE(window_caps_lock(KMOD_CAPS));
  // Caps Lock counts whatever other bits are set, so mod has to be tested by its bit and not by
  // equality.
  EXPECT_TRUE(window_caps_lock(KMOD_CAPS | KMOD_NUM | KMOD_LSHIFT));
  EXPECT_FALSE(window_caps_lock(KMOD_NUM | KMOD_SHIFT));
  EXPECT_TRUE(window_is_full_screen_toggle(SDLK_F11, KMOD_NONE));
  // The locks are no modifiers here: F11 still toggles with Caps Lock or Num Lock on.
  EXPECT_TRUE(window_is_full_screen_toggle(SDLK_F11, KMOD_CAPS | KMOD_NUM));
  EXPECT_TRUE(window_is_full_screen_toggle(SDLK_RETURN, KMOD_LALT));
  // Either Alt goes with either Enter, and Num Lock does not get in the way.
  EXPECT_TRUE(window_is_full_screen_toggle(SDLK_KP_ENTER, KMOD_RALT | KMOD_NUM));
  EXPECT_FALSE(window_is_full_screen_toggle(SDLK_RETURN, KMOD_NONE));
  // Alt alone is not enough: F10 with it stays the key 256 + 0x71 = 369 of the Keys table.
  EXPECT_FALSE(window_is_full_screen_toggle(SDLK_F10, KMOD_LALT));
  // F11 with a modifier is a key of the PC's.
  EXPECT_FALSE(window_is_full_screen_toggle(SDLK_F11, KMOD_LSHIFT));
  // Ctrl+F11 and Alt+F11 have codes of their own in the Keys table, 256 + 0x89 = 393 and 256 +
  // 0x8B = 395, so they must not be taken for the toggle.
  EXPECT_FALSE(window_is_full_screen_toggle(SDLK_F11, KMOD_LCTRL));
  EXPECT_FALSE(window_is_full_screen_toggle(SDLK_F11, KMOD_LALT));
}

}  // namespace
