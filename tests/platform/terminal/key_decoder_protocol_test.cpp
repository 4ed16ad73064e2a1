// The key decoder reading the keyboard enhancement protocol ("CSI u"): each
// report gives the codes the same key gives without the protocol, at once;
// Caps Lock is followed from the reports; the terminal's answers are noted.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "platform/terminal/key_decoder.h"
#include "support/common/utf8.h"
#include "support/terminal/key_decoding.h"

namespace {

constexpr uint64_t START_MS = 1000;
// The PC's codes as numbers: 256 plus the scan code the BIOS gives.
constexpr int EXT = 256;

KeyDecoder protocol_decoder() {
  KeyDecoder d;
  key_decoder_reset(d);
  key_decoder_use_protocol(d, true);
  return d;
}

// The codes of bytes as today's decoding gives them, once the pause is over.
KeyCodes legacy_codes(const std::string& bytes) {
  KeyDecoder d;
  key_decoder_reset(d);
  return decoder_burst(d, bytes, START_MS);
}

std::string test_name(const char* name) {
  std::string s;
  for (const char* p = name; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return s;
}

// ---- reports give the codes the same keys give without the protocol -----

struct ReportCase {
  const char* name;
  std::string report;  // what a terminal with the protocol sends (kitty, flags 1+2+8+16)
  std::string legacy;  // what the same key sends without it ("" where it sends nothing known)
  KeyCodes codes;
};

void PrintTo(const ReportCase& c, std::ostream* os) {
  *os << c.name;
}

class ReportGivesKeys : public testing::TestWithParam<ReportCase> {};

TEST_P(ReportGivesKeys, AtOnceAndAsWithoutTheProtocol) {
  const ReportCase& c = GetParam();
  KeyDecoder d = protocol_decoder();
  // All at once, with no pause after: a report never waits for more bytes.
  EXPECT_EQ(decoder_feed(d, c.report, START_MS), c.codes);
  EXPECT_EQ(key_decoder_wait_ms(d, START_MS), -1) << "something still waits";
  if (!c.legacy.empty()) {
    EXPECT_EQ(legacy_codes(c.legacy), c.codes) << "the same key without it";
  }
}

const ReportCase REPORT_CASES[] = {
    // character keys, reported with their text
    {"letter", "\033[97;;97u", "a", {'a'}},
    {"letter with caps lock", "\033[97;65;65u", "A", {'A'}},
    {"shifted letter", "\033[97;2;65u", "A", {'A'}},
    {"shifted digit is the layout's symbol", "\033[50;2;64u", "@", {'@'}},
    {"digit with caps lock", "\033[49;65;49u", "1", {'1'}},
    {"space", "\033[32;;32u", " ", {' '}},
    {"repeat is a press", "\033[97;1:2;97u", "a", {'a'}},
    {"spanish letter", "\033[241;;241u", "ñ", {164}},
    {"shifted spanish letter", "\033[241;2;209u", "Ñ", {165}},
    {"accented letter from a dead key", "\033[97;;225u", "á", {160}},
    {"text no key typed", "\033[0;;191u", "¿", {168}},
    {"house is a character", "\033[8962;;8962u", "⌂", {127}},
    {"house without text", "\033[8962;u", "⌂", {127}},
    {"euro is refused", "\033[8364;;8364u", "€", {KEY_UNMAPPABLE}},
    {"emoji is refused", "\033[128512;;128512u", "\xf0\x9f\x98\x80", {KEY_UNMAPPABLE}},
    {"text of two characters", "\033[97;;97:98u", "ab", {'a', 'b'}},
    // the same without the text: the key, Shift and Caps Lock tell it
    {"letter without text", "\033[97u", "a", {'a'}},
    {"caps lock letter without text", "\033[97;65u", "A", {'A'}},
    {"shifted letter without text", "\033[97;2u", "A", {'A'}},
    {"shift undoes caps lock", "\033[97;66u", "a", {'a'}},
    {"shifted key reported as alternate", "\033[50:34;2u", "\"", {'"'}},
    {"spanish letter without text", "\033[241;u", "ñ", {164}},
    {"shifted spanish letter without text", "\033[241;2u", "Ñ", {165}},
    {"caps lock cedilla without text", "\033[231;65u", "Ç", {128}},
    // Spanish symbol keys as kitty reports them: neither text nor shifted key
    {"inverted exclamation without text", "\033[161;u", "¡", {173}},
    {"shift gives the inverted question mark", "\033[161;2u", "¿", {168}},
    {"masculine ordinal without text", "\033[186;u", "º", {167}},
    {"shift gives the feminine ordinal", "\033[186;2u", "ª", {166}},
    {"latin american inverted question mark", "\033[191;2u", "¡", {173}},
    {"caps lock leaves the symbol", "\033[186;65u", "º", {167}},
    {"a shifted key told wins", "\033[186:170;2u", "ª", {166}},
    {"shifted symbol with num lock", "\033[161;130u", "¿", {168}},
    {"control text is not typed", "\033[97;;1u", "a", {'a'}},
    // Enter, Tab, Backspace, Esc: the PC's codes with their modifiers
    {"enter", "\033[13u", "\r", {KEY_ENTER}},
    {"enter with num lock", "\033[13;129u", "\r", {KEY_ENTER}},
    {"tab", "\033[9u", "\t", {KEY_TAB}},
    {"shift tab", "\033[9;130u", "\033[Z", {KEY_SHIFT_TAB}},
    {"backspace", "\033[127u", "\x7f", {KEY_BACKSPACE}},
    {"ctrl backspace is the house, as on the PC", "\033[127;5u", "", {127}},
    {"alt backspace", "\033[127;3u", "", {EXT + 0x0E}},
    {"esc", "\033[27u", "\033", {KEY_ESC}},
    {"esc with caps lock", "\033[27;65u", "\033", {KEY_ESC}},
    {"ctrl enter is a line feed, no enter", "\033[13;5u", "\n", {10}},
    {"alt esc", "\033[27;3u", "", {EXT + 0x01}},
    {"ctrl tab", "\033[9;5u", "", {EXT + 0x94}},
    // Ctrl and Alt as the bytes terminals send for them
    {"ctrl letter", "\033[97;5u", "\x01", {1}},
    {"ctrl c", "\033[99;5u", "\x03", {3}},
    {"ctrl j is its line feed, no enter", "\033[106;5u", "\n", {10}},
    {"ctrl letter with caps lock", "\033[122;69u", "\x1a", {26}},
    {"ctrl space", "\033[32;5u", std::string(1, '\0'), {KEY_NUL}},
    {"ctrl bracket is esc", "\033[91;5u", "\033", {KEY_ESC}},
    {"ctrl 8 is backspace", "\033[56;5u", "\x7f", {KEY_BACKSPACE}},
    {"ctrl digit is the digit", "\033[49;5u", "1", {'1'}},
    {"ctrl shift letter", "\033[97;6u", "\033[97;6u", {}},
    {"ctrl spanish letter", "\033[241;5u", "\033[241;5u", {}},
    {"alt letter", "\033[120;3u", "\033x", {KEY_ALT_X}},
    {"alt shift letter", "\033[120;4u", "\033X", {KEY_ALT_X}},
    {"alt digit", "\033[49;3u", "\0331", {KEY_ALT_1}},
    {"alt shift digit is punctuation", "\033[49;4u", "\033!", {}},
    {"alt punctuation", "\033[44;3u", "\033,", {}},
    {"super letter", "\033[97;9u", "\033[97;9u", {}},
    // the keypad
    {"keypad digit with num lock", "\033[57400;129;49u", "1", {'1'}},
    {"keypad digit without text", "\033[57408;129u", "9", {'9'}},
    {"keypad decimal as the layout's comma", "\033[57409;129;44u", ",", {','}},
    {"keypad operator", "\033[57413;129;43u", "+", {'+'}},
    {"keypad enter", "\033[57414u", "\r", {KEY_ENTER}},
    {"keypad arrow without num lock", "\033[57417u", "\033[D", {KEY_LEFT}},
    {"keypad delete without num lock", "\033[57426u", "\033[3~", {KEY_DEL}},
    {"keypad begin", "\033[57427~", "\033[E", {}},
    // Shift reverses Num Lock, as on the PC: with the lock off the digit
    {"shift keypad home without num lock", "\033[57423;2u", "", {'7'}},
    {"shift keypad up and delete", "\033[57419;2u\033[57426;2u", "", {'8', '.'}},
    {"shift keypad begin", "\033[57427;2u", "", {'5'}},
    {"shift keypad end with num lock is end", "\033[57424;130u", "", {KEY_END}},
    {"ctrl shift keypad left is ctrl left", "\033[57417;6u", "", {EXT + 0x73}},
    // function, editing and cursor keys
    {"F1", "\033[P", "\033OP", {KEY_F1}},
    {"F1 with caps lock", "\033[1;65P", "\033OP", {KEY_F1}},
    {"F3 as a letter", "\033[1;129R", "\033OR", {KEY_F3}},
    {"F3 as a number", "\033[13~", "\033OR", {KEY_F3}},
    {"shift F5", "\033[15;2~", "\033[15;2~", {EXT + 0x58}},
    {"ctrl F1 as a letter", "\033[1;5P", "\033[1;5P", {EXT + 0x5E}},
    {"alt F12 with num lock", "\033[24;131~", "\033[24;3~", {EXT + 0x8C}},
    {"F12 with caps lock", "\033[24;65~", "\033[24~", {KEY_F12}},
    {"F13", "\033[57376u", "", {}},
    {"insert", "\033[2~", "\033[2~", {KEY_INS}},
    {"delete with caps lock", "\033[3;65~", "\033[3~", {KEY_DEL}},
    {"page up and down", "\033[5~\033[6;129~", "\033[5~\033[6~", {KEY_PGUP, KEY_PGDN}},
    {"home and end as letters", "\033[H\033[1;65F", "\033[H\033[F", {KEY_HOME, KEY_END}},
    {"home and end as numbers", "\033[7~\033[8~", "\033[1~\033[4~", {KEY_HOME, KEY_END}},
    {"arrows", "\033[A\033[1;65B\033[1;129D", "\033[A\033[B\033[D", {KEY_UP, KEY_DOWN, KEY_LEFT}},
    {"ctrl right", "\033[1;5C", "\033[1;5C", {EXT + 0x74}},
    {"alt left with caps lock", "\033[1;67D", "\033[1;3D", {EXT + 0x9B}},
    {"shift up is up", "\033[1;2A", "\033[1;2A", {KEY_UP}},
    {"ctrl delete", "\033[3;5~", "\033[3;5~", {EXT + 0x93}},
    {"ctrl keypad home without num lock", "\033[57423;5u", "\033[1;5H", {EXT + 0x77}},
    // keys that are no PC key
    {"caps lock", "\033[57358;65u", "", {}},
    {"num lock", "\033[57360u", "", {}},
    {"left shift", "\033[57441;2u", "", {}},
    {"menu", "\033[57363u", "\033[29~", {}},
    {"media play", "\033[57428u", "", {}},
    // releases are dropped
    {"letter released", "\033[97;1:3u", "", {}},
    {"esc released", "\033[27;1:3u", "", {}},
    {"arrow released", "\033[1;129:3A", "", {}},
    {"function key released", "\033[15;1:3~", "", {}},
    {"press and release of each",
     "\033[49;65;49u\033[49;65:3u\033[50;65;50u\033[50;65:3u",
     "12",
     {'1', '2'}},
    // broken reports are no key, and what follows them counts
    {"too many fields", "\033[97;1;97;1ux", "x", {'x'}},
    {"text too long", "\033[0;;97:97:97:97:97:97:97:97:97ux", "x", {'x'}},
    {"number too large", "\033[99999999ux", "x", {'x'}},
    {"beyond unicode", "\033[1114112;;1114112ux", "x", {'x'}},
};

INSTANTIATE_TEST_SUITE_P(KeyDecoderProtocol, ReportGivesKeys, testing::ValuesIn(REPORT_CASES),
                         [](const auto& info) { return test_name(info.param.name); });

// The typed-character mapping is the one for typed UTF-8, whatever it gives:
// the house (U+2302) and the pictures of the control codes among them.
TEST(KeyDecoderProtocol, TextMapsAsTypedUtf8Does) {
  const char32_t characters[] = {U'a', U'ñ', U'Ñ', U'á', U'ü',  U'¿',      U'°', U'│',
                                 U'€', U'⌂', U'☺', U'♪', U'中', U'\u00a0', U'ß', U'π'};
  for (char32_t c : characters) {
    std::string utf8;
    append_utf8(utf8, c);
    const std::string n = std::to_string(static_cast<unsigned>(c));
    const std::string reports[] = {"\033[" + n + ";;" + n + "u", "\033[" + n + "u",
                                   "\033[0;;" + n + "u"};
    for (const std::string& report : reports) {
      KeyDecoder d = protocol_decoder();
      EXPECT_EQ(decoder_feed(d, report, START_MS), legacy_codes(utf8))
          << "U+" << std::hex << static_cast<unsigned>(c);
    }
  }
}

// Every letter code page 437 has in both cases follows Shift and Caps Lock
// when the report brings no text, as kitty reports Shift with ñ.
TEST(KeyDecoderProtocol, LettersWithTwoCasesWithoutText) {
  const struct {
    int key;             // the small letter, as the protocol numbers it (Unicode)
    int small, capital;  // in code page 437
  } letters[] = {{'a', 'a', 'A'}, {'z', 'z', 'Z'}, {241, 164, 165}, {231, 135, 128},
                 {228, 132, 142}, {229, 134, 143}, {233, 130, 144}, {230, 145, 146},
                 {246, 148, 153}, {252, 129, 154}};
  for (const auto& l : letters) {
    const std::string key = std::to_string(l.key);
    const struct {
      const char* modifiers;
      bool capital;
    } forms[] = {{"", false}, {";2", true}, {";65", true}, {";66", false}, {";129", false}};
    for (const auto& f : forms) {
      KeyDecoder d = protocol_decoder();
      EXPECT_EQ(decoder_feed(d, "\033[" + key + f.modifiers + "u", START_MS),
                KeyCodes{f.capital ? l.capital : l.small})
          << l.key << f.modifiers;
    }
  }
}

// ---- Caps Lock from the reports ----------------------------------------

constexpr const char* CAPS_PRESS = "\033[57358;65u";  // as kitty sends it, turning on or off
constexpr const char* CAPS_RELEASE = "\033[57358;65:3u";

struct CapsCase {
  const char* name;
  std::vector<std::string> reports;  // fed one read at a time
  bool known;
  bool on;
};

void PrintTo(const CapsCase& c, std::ostream* os) {
  *os << c.name;
}

class CapsLockFollowsReports : public testing::TestWithParam<CapsCase> {};

TEST_P(CapsLockFollowsReports, AfterEachRead) {
  const CapsCase& c = GetParam();
  KeyDecoder d = protocol_decoder();
  uint64_t now = START_MS;
  for (const std::string& r : c.reports) decoder_feed(d, r, now += 100);
  EXPECT_EQ(d.caps_lock_known, c.known);
  if (c.known) {
    EXPECT_EQ(d.caps_lock, c.on);
  }
}

const CapsCase CAPS_CASES[] = {
    {"unknown before any report", {}, false, false},
    {"answers tell nothing", {"\033[?0u\033[?62;c"}, false, false},
    {"caps lock pressed turns it on", {CAPS_PRESS}, true, true},
    {"and released stays on", {CAPS_PRESS, CAPS_RELEASE}, true, true},
    {"pressed again turns it off though its bit is set",
     {CAPS_PRESS, CAPS_RELEASE, CAPS_PRESS},
     true,
     false},
    {"released again stays off", {CAPS_PRESS, CAPS_RELEASE, CAPS_PRESS, CAPS_RELEASE}, true, false},
    {"three presses", {CAPS_PRESS, CAPS_PRESS, CAPS_PRESS}, true, true},
    {"a repeat of the key tells nothing", {CAPS_PRESS, "\033[57358;65:2u"}, true, true},
    {"first press with the bit clear", {"\033[57358u"}, true, false},
    {"a key with the bit says on", {"\033[49;65;49u"}, true, true},
    {"a key without it says off", {"\033[49;65;49u", "\033[97;;97u"}, true, false},
    {"a key corrects a toggle that went wrong",
     {CAPS_PRESS, CAPS_PRESS, "\033[97;65;65u"},
     true,
     true},
    {"a release tells it too", {"\033[97;65:3u"}, true, true},
    {"esc tells it", {"\033[27;65u"}, true, true},
    {"an arrow tells it", {"\033[1;65A"}, true, true},
    {"an arrow without modifiers says off", {CAPS_PRESS, "\033[A"}, true, false},
    {"an editing key tells it", {"\033[3;65~"}, true, true},
    {"a modifier key tells it", {"\033[57441;67u"}, true, true},
    {"num lock is not caps lock", {"\033[57400;129;49u"}, true, false},
    {"several reports in one read", {"\033[57358;65u\033[57358;65:3u\033[49;65;49u"}, true, true},
};

INSTANTIATE_TEST_SUITE_P(KeyDecoderProtocol, CapsLockFollowsReports, testing::ValuesIn(CAPS_CASES),
                         [](const auto& info) { return test_name(info.param.name); });

// Caps Lock toggled with the typed letters following it, as in the answer field.
TEST(KeyDecoderProtocol, TextWithCapsLockOn) {
  KeyDecoder d = protocol_decoder();
  std::string reports = std::string(CAPS_PRESS) + CAPS_RELEASE + "\033[97;65;65u\033[97;65:3u" +
                        "\033[49;65;49u\033[49;65:3u" + CAPS_PRESS + CAPS_RELEASE +
                        "\033[97;;97u\033[97;1:3u";
  EXPECT_EQ(decoder_feed(d, reports, START_MS), (KeyCodes{'A', '1', 'a'}));
  EXPECT_FALSE(d.caps_lock);
}

// ---- without the protocol the reports stay unknown sequences ----------

TEST(KeyDecoderProtocol, WithoutItReportsAreSwallowedAndCapsLockUnknown) {
  KeyDecoder d;
  key_decoder_reset(d);
  EXPECT_EQ(legacy_codes("\033[97;;97u\033[27u\033[57358;65u\033[99;5uq"), KeyCodes{'q'});
  EXPECT_EQ(decoder_feed(d, "\033[1;65A\033[3;65~", START_MS), (KeyCodes{KEY_UP, KEY_DEL}));
  EXPECT_FALSE(d.caps_lock_known);
  // And taken out of use again, the decoder is as before.
  key_decoder_use_protocol(d, true);
  key_decoder_use_protocol(d, false);
  EXPECT_TRUE(decoder_feed(d, "\033[97;;97u", START_MS).empty());
}

// A learned sequence that equals a report still counts as the report.
TEST(KeyDecoderProtocol, ReportsWinOverLearnedSequences) {
  KeyDecoder d = protocol_decoder();
  ASSERT_TRUE(key_decoder_learn(d, "\033[2~", KEY_INS));
  ASSERT_TRUE(key_decoder_learn(d, "\033[A", KEY_UP));
  EXPECT_EQ(decoder_feed(d, "\033[2;65~", START_MS), KeyCodes{KEY_INS});
  EXPECT_TRUE(d.caps_lock);
  EXPECT_EQ(decoder_feed(d, "\033[A", START_MS), KeyCodes{KEY_UP});
  EXPECT_FALSE(d.caps_lock);
}

// ---- the terminal's answers ---------------------------------------------

struct AnswerCase {
  const char* name;
  std::string bytes;
  bool protocol;  // whether the decoder reads reports already
  bool flags_answered;
  int flags;
  int attributes_answers;
  KeyCodes codes;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << c.name;
}

class AnswersAreNoted : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswersAreNoted, NotTakenAsKeys) {
  const AnswerCase& c = GetParam();
  KeyDecoder d;
  key_decoder_reset(d);
  key_decoder_use_protocol(d, c.protocol);
  KeyCodes codes = decoder_feed(d, c.bytes, START_MS);
  EXPECT_EQ(codes, c.codes);
  EXPECT_EQ(d.flags_answered, c.flags_answered);
  if (c.flags_answered) {
    EXPECT_EQ(d.flags_answer, c.flags);
  }
  EXPECT_EQ(d.attributes_answers, c.attributes_answers);
  if (!c.protocol) {
    EXPECT_FALSE(d.caps_lock_known) << "an answer taken as a report";
  }
}

const AnswerCase ANSWER_CASES[] = {
    {"kitty before the push", "\033[?0u\033[?62;c", false, true, 0, 1, {}},
    {"flags pushed", "\033[?11u", true, true, 11, 0, {}},
    {"no protocol: attributes only", "\033[?62;c", false, false, 0, 1, {}},
    {"xterm's long attributes",
     "\033[?64;1;2;4;6;9;15;16;17;18;21;22;28;29c",
     false,
     false,
     0,
     1,
     {}},
    {"vt100 attributes", "\033[?1;2c", false, false, 0, 1, {}},
    {"each answer counts", "\033[?62;c\033[?62;c", true, false, 0, 2, {}},
    {"keys around the answers", "a\033[?27u\033[?62;cb", false, true, 27, 1, {'a', 'b'}},
    {"keys typed as reports around them",
     "\033[97;;97u\033[?0u\033[?62;c\033[13u",
     true,
     true,
     0,
     1,
     {'a', KEY_ENTER}},
    {"a cursor position report is neither", "\033[12;40R", false, false, 0, 0, {}},
    {"secondary attributes are neither", "\033[>1;4000;15c", false, false, 0, 0, {}},
    {"a mode report is neither", "\033[?2026;2$y", true, false, 0, 0, {}},
};

INSTANTIATE_TEST_SUITE_P(KeyDecoderProtocol, AnswersAreNoted, testing::ValuesIn(ANSWER_CASES),
                         [](const auto& info) { return test_name(info.param.name); });

TEST(KeyDecoderProtocol, AnswerSpreadOverReads) {
  KeyDecoder d;
  key_decoder_reset(d);
  EXPECT_TRUE(decoder_feed(d, "\033[?", START_MS).empty());
  EXPECT_TRUE(decoder_feed(d, "0u\033[?6", START_MS + 5).empty());
  EXPECT_TRUE(d.flags_answered);
  EXPECT_EQ(d.attributes_answers, 0);
  EXPECT_TRUE(decoder_feed(d, "2;c", START_MS + 10).empty());
  EXPECT_EQ(d.attributes_answers, 1);
}

// Answers the decoder was told to expect, split anywhere by pauses longer
// than the Esc pause (as the answers of a remote terminal may come): no Esc,
// no key, both answers noted; and an Esc typed after them is at once again.
TEST(KeyDecoderProtocol, ExpectedAnswersSplitPastTheEscPause) {
  const std::string answers = "\033[?0u\033[?62;c";
  const uint64_t DUE_MS = 1000;  // after START_MS
  for (size_t cut = 1; cut < answers.size(); ++cut) {
    for (uint64_t pause : {uint64_t{30}, uint64_t{400}}) {
      KeyDecoder d;
      key_decoder_reset(d);
      key_decoder_expect_attributes(d, START_MS + DUE_MS);
      EXPECT_TRUE(key_decoder_answer_due(d));
      KeyCodes codes = decoder_feed(d, answers.substr(0, cut), START_MS);
      KeyCodes expired = decoder_expire(d, START_MS + pause);
      codes.insert(codes.end(), expired.begin(), expired.end());
      KeyCodes rest = decoder_feed(d, answers.substr(cut), START_MS + pause);
      codes.insert(codes.end(), rest.begin(), rest.end());
      const std::string where =
          "cut after " + std::to_string(cut) + " bytes, " + std::to_string(pause) + " ms";
      EXPECT_EQ(codes, KeyCodes{}) << where;
      EXPECT_TRUE(d.flags_answered) << where;
      EXPECT_EQ(d.attributes_answers, 1) << where;
      EXPECT_FALSE(key_decoder_answer_due(d)) << where;
      EXPECT_TRUE(decoder_feed(d, "\033", START_MS + pause).empty());
      EXPECT_EQ(key_decoder_wait_ms(d, START_MS + pause), KEY_SEQUENCE_TIMEOUT_MS) << where;
    }
  }
}

// While an answer is due, a lone Esc waits for it, no longer than it is due;
// with none due, or once it is forgotten, the Esc pause alone.
TEST(KeyDecoderProtocol, ALoneEscWaitsForAnAnswerDueNoLongerThanItIsDue) {
  KeyDecoder d;
  key_decoder_reset(d);
  key_decoder_expect_attributes(d, START_MS + 1000);
  EXPECT_TRUE(decoder_feed(d, "\033", START_MS + 100).empty());
  EXPECT_EQ(key_decoder_wait_ms(d, START_MS + 100), 900);
  EXPECT_TRUE(decoder_expire(d, START_MS + 999).empty());
  EXPECT_EQ(decoder_expire(d, START_MS + 1000), KeyCodes{KEY_ESC});
  // A sequence that can't be an answer keeps the Esc pause.
  EXPECT_TRUE(decoder_feed(d, "\033[1", START_MS + 1000).empty());
  EXPECT_EQ(key_decoder_wait_ms(d, START_MS + 1000), KEY_SEQUENCE_TIMEOUT_MS);
  decoder_expire(d, START_MS + 2000);
  // Past its time the answer is still counted when it comes.
  EXPECT_TRUE(decoder_feed(d, "\033[?62;c", START_MS + 3000).empty());
  EXPECT_EQ(d.attributes_answers, 1);

  key_decoder_expect_attributes(d, START_MS + 5000);
  key_decoder_forget_answers(d);
  EXPECT_FALSE(key_decoder_answer_due(d));
  EXPECT_TRUE(decoder_feed(d, "\033", START_MS + 4000).empty());
  EXPECT_EQ(key_decoder_wait_ms(d, START_MS + 4000), KEY_SEQUENCE_TIMEOUT_MS);
}

// Whatever bytes arrive, every code is a key code (1..511).
TEST(KeyDecoderProtocol, EveryCodeIsAKeyCode) {
  KeyDecoder d = protocol_decoder();
  const char alphabet[] = "\033[;:u~?0123456789AP5713";
  uint32_t seed = 2024;
  uint64_t now = START_MS;
  int out[KEY_DECODER_MAX_OUT];
  for (int i = 0; i < 300000; ++i) {
    seed = seed * 1103515245u + 12345u;
    unsigned char byte = static_cast<unsigned char>(alphabet[(seed >> 16) % (sizeof alphabet - 1)]);
    if ((seed & 0x3F00) == 0) byte = static_cast<unsigned char>(seed >> 24);
    if ((seed & 0xF000) == 0) now += KEY_SEQUENCE_TIMEOUT_MS;
    int n = key_decoder_feed(d, byte, now, out);
    ASSERT_LE(n, KEY_DECODER_MAX_OUT);
    for (int k = 0; k < n; ++k) ASSERT_TRUE(out[k] >= 1 && out[k] <= 511) << out[k];
  }
}

}  // namespace
