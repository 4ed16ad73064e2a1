/*
 * Feeds raw terminal bytes to a freshly reset key decoder, with the keyboard protocol never
 * switched on, and compares the key codes that come out. Most tests are tables run through one
 * checker, which gives each row its own decoder and lets the Esc pause run out before comparing.
 * The tests of pauses and learned sequences drive the decoder by hand, because there the order of
 * learning, feeding and expiring matters. Time is a number the tests pass in, so a pause is exact
 * to the millisecond and no test sleeps. The last test has no fixed results and holds every code
 * to its range.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "support/common/contract.h"
#include "support/terminal/key_decoding.h"

namespace {

// Times are this plus an offset, so the offsets in the timed cases read as milliseconds since the
// first byte.
constexpr uint64_t START_MS = 1000;
// The PC's codes as numbers: 256 plus the scan code the BIOS gives.
constexpr int EXT = 256;

struct Case {
  const char* name;
  // A row with a NUL in it must give its length, as std::string(1, '\0') does: built from a plain
  // literal the string would end before it.
  std::string bytes;
  KeyCodes codes;
};

// Each row starts from a reset decoder, so half a sequence left by one row can't change the next.
// The wait of -1 means no byte is still held back; without that check a row could pass while the
// decoder kept something for the next key. EXPECT rather than ASSERT lets the remaining rows run
// after a failure.
void check_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    KeyDecoder d;
    key_decoder_reset(d);
    EXPECT_EQ(decoder_burst(d, c.bytes, START_MS), c.codes) << c.name;
    EXPECT_EQ(key_decoder_wait_ms(d, START_MS), -1) << c.name << ": something still waits";
  }
}

// Several terminals send different bytes for one key, and all forms must work together without a
// setting: Home is \033[H, \033OH, \033[1~ or \033[7~. In rxvt the last byte carries the modifier:
// $ is Shift, ^ is Ctrl and @ is both, so \033[5@ gives Ctrl+PgUp, 0x84. The old xterm form puts
// the modifier digit straight after the O: in \033O5A the 5 is 1 + Ctrl 4, so Ctrl+Up, 0x8D.
TEST(KeyDecoder, TerminalSequencesGiveThePcKeys) {
  check_cases({
      // xterm and most emulators in normal cursor mode
      {"xterm up", "\033[A", {KEY_UP}},
      {"xterm down", "\033[B", {KEY_DOWN}},
      {"xterm right", "\033[C", {KEY_RIGHT}},
      {"xterm left", "\033[D", {KEY_LEFT}},
      {"xterm home", "\033[H", {KEY_HOME}},
      {"xterm end", "\033[F", {KEY_END}},
      {"xterm F1-F4", "\033OP\033OQ\033OR\033OS", {KEY_F1, KEY_F2, KEY_F3, KEY_F4}},
      {"xterm F5-F8", "\033[15~\033[17~\033[18~\033[19~", {KEY_F5, KEY_F6, KEY_F7, KEY_F8}},
      {"xterm F9-F12", "\033[20~\033[21~\033[23~\033[24~", {KEY_F9, KEY_F10, KEY_F11, KEY_F12}},
      {"editing keys", "\033[2~\033[3~\033[5~\033[6~", {KEY_INS, KEY_DEL, KEY_PGUP, KEY_PGDN}},
      // application cursor mode, tmux and screen
      {"ss3 arrows", "\033OA\033OB\033OC\033OD", {KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT}},
      {"ss3 home end", "\033OH\033OF", {KEY_HOME, KEY_END}},
      {"vt220 home end", "\033[1~\033[4~", {KEY_HOME, KEY_END}},
      // rxvt
      {"rxvt home end", "\033[7~\033[8~", {KEY_HOME, KEY_END}},
      {"rxvt F1-F4", "\033[11~\033[12~\033[13~\033[14~", {KEY_F1, KEY_F2, KEY_F3, KEY_F4}},
      {"rxvt shift ctrl", "\033[2$\033[3^\033[5@", {KEY_INS, EXT + 0x93, EXT + 0x84}},
      {"rxvt shifted arrow", "\033[a", {KEY_UP}},
      {"rxvt ctrl arrows",
       "\033Od\033Oc\033Oa\033Ob",
       {EXT + 0x73, EXT + 0x74, EXT + 0x8D, EXT + 0x91}},
      // the Linux console
      {"linux F1-F5",
       "\033[[A\033[[B\033[[C\033[[D\033[[E",
       {KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5}},
      {"old xterm modified", "\033O5A\033O2P", {EXT + 0x8D, EXT + 0x54}},
      {"back tab", "\033[Z", {KEY_SHIFT_TAB}},
      // the keypad in application mode gives its characters
      {"keypad", "\033Op\033Oy\033Ok\033OM", {'0', '9', '+', KEY_ENTER}},
  });
}

// xterm's modifier parameter (1 + Shift 1, Alt 2, Ctrl 4) on the cursor,
// editing and function keys gives the PC's own code for each: Shift alone
// with a cursor key is the key itself; with several, Alt counts, then Ctrl.
TEST(KeyDecoder, ModifiedKeysGiveThePcsCodes) {
  // The codes for F1 to F10 run in sequence from 0x54 with Shift, 0x5E with Ctrl and 0x68 with
  // Alt, so Ctrl+F5 is 0x5E + 4 = 0x62; F11 and F12 have a block of their own from 0x87. Parameter
  // 8 is 1 + 1 + 2 + 4, all three modifiers, and gives the Alt code 0x9B; 6 is 1 + 1 + 4 and gives
  // the Ctrl code 0x73. Parameter 9 adds only 8 to the 1, which leaves the plain key.
  check_cases({
      {"ctrl arrows",
       "\033[1;5D\033[1;5C\033[1;5A\033[1;5B",
       {EXT + 0x73, EXT + 0x74, EXT + 0x8D, EXT + 0x91}},
      {"alt arrows",
       "\033[1;3D\033[1;3C\033[1;3A\033[1;3B",
       {EXT + 0x9B, EXT + 0x9D, EXT + 0x98, EXT + 0xA0}},
      {"shift arrow is the arrow", "\033[1;2D", {KEY_LEFT}},
      {"ctrl home end", "\033[1;5H\033[1;5F", {EXT + 0x77, EXT + 0x75}},
      {"alt home end", "\033[1;3H\033[1;3F", {EXT + 0x97, EXT + 0x9F}},
      {"ctrl editing keys",
       "\033[2;5~\033[3;5~\033[5;5~\033[6;5~",
       {EXT + 0x92, EXT + 0x93, EXT + 0x84, EXT + 0x76}},
      {"alt editing keys",
       "\033[2;3~\033[3;3~\033[5;3~\033[6;3~",
       {EXT + 0xA2, EXT + 0xA3, EXT + 0x99, EXT + 0xA1}},
      {"shift F1 F4 F5 F10",
       "\033[1;2P\033[1;2S\033[15;2~\033[21;2~",
       {EXT + 0x54, EXT + 0x57, EXT + 0x58, EXT + 0x5D}},
      {"ctrl F1 F5 F10", "\033[1;5P\033[15;5~\033[21;5~", {EXT + 0x5E, EXT + 0x62, EXT + 0x67}},
      {"alt F2 F6 F10", "\033[1;3Q\033[17;3~\033[21;3~", {EXT + 0x69, EXT + 0x6D, EXT + 0x71}},
      {"F11 and F12 with each",
       "\033[23;2~\033[24;2~\033[23;5~\033[24;5~\033[23;3~\033[24;3~",
       {EXT + 0x87, EXT + 0x88, EXT + 0x89, EXT + 0x8A, EXT + 0x8B, EXT + 0x8C}},
      {"alt counts before ctrl and shift", "\033[1;8D\033[1;6D", {EXT + 0x9B, EXT + 0x73}},
      {"meta alone is no PC modifier", "\033[1;9D", {KEY_LEFT}},
      {"ctrl back tab", "\033[1;5Z", {EXT + 0x94}},
      // rxvt: Alt as Esc before the key's sequence
      {"rxvt alt arrows", "\033\033[D\033\033[A", {EXT + 0x9B, EXT + 0x98}},
      {"rxvt alt home and delete", "\033\033[7~\033\033[3~", {EXT + 0x97, EXT + 0xA3}},
      {"rxvt alt F1 and F5", "\033\033[11~\033\033[15~", {EXT + 0x68, EXT + 0x6C}},
      {"rxvt alt ctrl arrow", "\033\033Od", {EXT + 0x9B}},
      {"esc before the keypad's enter is esc then enter", "\033\033OM", {KEY_ESC, KEY_ENTER}},
      {"linux alt F2", "\033\033[[B", {EXT + 0x69}},
  });
}

// NUL needs a code of its own, KEY_NUL, because 0 is outside the range of key codes.
TEST(KeyDecoder, PlainBytes) {
  check_cases({
      {"letters", "aZ5 ", {'a', 'Z', '5', ' '}},
      {"enter and tab", "\r\t", {KEY_ENTER, KEY_TAB}},
      {"a line feed is Ctrl+J, no enter", "\n", {10}},
      {"backspace as 127 and as 8", "\x7f\b", {KEY_BACKSPACE, KEY_BACKSPACE}},
      {"control keys stay", std::string("\x01\x13", 2), {1, 19}},
      {"nul is the PC's Ctrl-@", std::string(1, '\0'), {KEY_NUL}},
  });
}

// Esc joins the next byte as Alt only for ASCII letters and digits. Before Enter, Backspace or a
// non-ASCII letter it stays a key of its own, and with punctuation or a space the pair gives
// nothing. After two Escs the second may still begin something: in \033\033x the first is Esc and
// the second makes Alt-X, while in \033\033[ the unfinished \033[ is dropped at the pause and one
// Esc remains. An octal escape takes at most three digits, so "\0331" is Esc followed by the
// character 1.
TEST(KeyDecoder, EscapeAloneWithItselfAndBeforeOtherKeys) {
  check_cases({
      {"lone esc", "\033", {KEY_ESC}},
      {"esc esc", "\033\033", {KEY_ESC, KEY_ESC}},
      {"esc before a sequence is alt, as rxvt sends it", "\033\033[A", {EXT + 0x98}},
      {"esc before a sequence that is no key", "\033\033[99~x", {KEY_ESC, 'x'}},
      {"esc esc then a letter", "\033\033x", {KEY_ESC, KEY_ALT_X}},
      {"esc esc bracket at the pause", "\033\033[", {KEY_ESC}},
      {"esc then enter", "\033\r", {KEY_ESC, KEY_ENTER}},
      {"esc then backspace", "\033\x7f", {KEY_ESC, KEY_BACKSPACE}},
      {"esc then a non-ascii letter", "\033\xc3\xb1", {KEY_ESC, 164}},
      {"alt letters and digits",
       "\033x\033S\0331\0330",
       {KEY_ALT_X, KEY_ALT_S, KEY_ALT_1, KEY_ALT_0}},
      {"alt punctuation is no key", "\033,\033 z", {'z'}},
  });
}

// A sequence that means no key must vanish up to its final byte, or its tail would arrive as typed
// characters. \033[2A is swallowed although \033[A is Up, since the 2 makes it a different
// sequence.
TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  // After its buffer is full the decoder must go on skipping until the ~; if it gave up there, the
  // remaining digits would come out as keys.
  const std::string long_csi = "\033[" + std::string(200, '1') + ";5~";
  check_cases({
      {"unknown number", "\033[99~x", {'x'}},
      {"bracketed paste marks", "\033[200~ab\033[201~", {'a', 'b'}},
      {"terminal reply", "\033[?1;2cq", {'q'}},
      {"colon parameters", "\033[1:5Aq", {'q'}},
      {"unknown letter", "\033[Xq\033Ozq", {'q', 'q'}},
      {"letter with a number", "\033[2Aq", {'q'}},
      {"unknown linux form", "\033[[Zq", {'q'}},
      {"intermediate byte", "\033[2 qw", {'w'}},
      {"longer than the buffer", long_csi + "y", {'y'}},
      {"long then a key", long_csi + "\033[B", {KEY_DOWN}},
      // a byte that can't be in a sequence ends it and counts by itself
      {"broken by a control", "\033[1\x01", {1}},
      {"broken by esc", "\033[1;\033[A", {KEY_UP}},
      {"linux form broken", "\033[[\r", {KEY_ENTER}},
      {"ss3 broken", "\033O\t", {KEY_TAB}},
  });
}

// A typed character gives its number in code page 437, so ñ is 164. The pictures ☺ and ♪ stand at
// 1 and 13 there, the numbers of Ctrl+A and Enter, so they are refused instead of acting as those
// keys. The house can keep 127 because the DEL byte is turned into 8.
TEST(KeyDecoder, TypedCharactersInCodePage437) {
  check_cases({
      {"spanish letters", "ñáÑ¿¡é", {164, 160, 165, 168, 173, 130}},
      {"box and symbol", "│°", {179, 248}},
      {"no-break space", "\xc2\xa0", {255}},
      {"euro", "€", {KEY_UNMAPPABLE}},
      {"emoji", "\xf0\x9f\x98\x80", {KEY_UNMAPPABLE}},
      {"chinese", "中a", {KEY_UNMAPPABLE, 'a'}},
      {"pictures are not control keys", "☺♪", {KEY_UNMAPPABLE, KEY_UNMAPPABLE}},
      {"the house is the character 127, DEL still Backspace", "⌂\x7f", {127, 8}},
      {"c1 control", "\xc2\x85", {KEY_UNMAPPABLE}},
  });
}

// A byte that can't continue the character ends it and is then read afresh: \xc3\xc3\xb1 gives one
// unmappable for the first lead, then ñ. Well-formed groups with a forbidden value count once as a
// whole, such as \xf4\x90\x80\x80, which would be U+110000, one past the last Unicode number.
TEST(KeyDecoder, InvalidUtf8GivesOneUnmappablePerBrokenCharacter) {
  check_cases({
      {"stray continuation", "\x80z", {KEY_UNMAPPABLE, 'z'}},
      {"bytes that never start a character",
       "\xc0\xc1\xf5\xff",
       {KEY_UNMAPPABLE, KEY_UNMAPPABLE, KEY_UNMAPPABLE, KEY_UNMAPPABLE}},
      {"lead then ascii", "\xc3z", {KEY_UNMAPPABLE, 'z'}},
      {"lead then esc sequence", "\xe2\x82\033[A", {KEY_UNMAPPABLE, KEY_UP}},
      {"lead then another lead", "\xc3\xc3\xb1", {KEY_UNMAPPABLE, 164}},
      {"overlong", "\xe0\x80\xaf", {KEY_UNMAPPABLE}},
      {"surrogate", "\xed\xa0\x80", {KEY_UNMAPPABLE}},
      {"beyond unicode", "\xf4\x90\x80\x80", {KEY_UNMAPPABLE}},
      {"cut at the end", "\xe2\x82", {KEY_UNMAPPABLE}},
  });
}

// Bytes arriving at different moments.
struct Burst {
  std::string bytes;
  uint64_t at_ms;  // after START_MS
};

// The bursts go to one decoder in order, so their times must not go back, and there must be at
// least one, since the last one sets the time of the final expiry.
struct TimedCase {
  const char* name;
  std::vector<Burst> bursts;
  KeyCodes codes;
};

// The pause is counted from the latest byte, not from the Esc: in the first case the A comes at 2T
// - 2, yet each gap is only T - 1, so the sequence holds. A gap of exactly T is already too long.
// What was pending is then settled before the new bytes are read: a lone Esc becomes a key, an
// unfinished sequence vanishes and half a UTF-8 character is unmappable.
TEST(KeyDecoder, PausesDecideWhatEscStartsAndSequencesSpreadOverReads) {
  const uint64_t T = contract::ESC_WAIT_MS;
  // Long enough to test that the pause also ends the skipping of an overlong sequence; otherwise
  // the late 5 would be swallowed too.
  const std::string long_csi = "\033[" + std::string(100, '2');
  const TimedCase cases[] = {
      {"a pause just too short keeps the sequence",
       {{"\033", 0}, {"[", T - 1}, {"A", 2 * T - 2}},
       {KEY_UP}},
      {"esc then a late bracket", {{"\033", 0}, {"[A", T}}, {KEY_ESC, '[', 'A'}},
      {"esc then a late sequence", {{"\033", 0}, {"\033[A", T}}, {KEY_ESC, KEY_UP}},
      {"two escs, a sequence late", {{"\033\033", 0}, {"[A", T}}, {KEY_ESC, KEY_ESC, '[', 'A'}},
      {"esc then a late letter", {{"\033", 0}, {"x", T + 50}}, {KEY_ESC, 'x'}},
      {"sequence cut by the pause", {{"\033[1;5", 0}, {"C", T}}, {'C'}},
      {"long sequence cut by the pause", {{long_csi, 0}, {"5", T}}, {'5'}},
      {"utf-8 cut by the pause", {{"\xc3", 0}, {"\xb1", T}}, {KEY_UNMAPPABLE, KEY_UNMAPPABLE}},
  };
  for (const TimedCase& c : cases) {
    KeyDecoder d;
    key_decoder_reset(d);
    KeyCodes codes;
    for (const Burst& b : c.bursts) {
      KeyCodes got = decoder_feed(d, b.bytes, START_MS + b.at_ms);
      codes.insert(codes.end(), got.begin(), got.end());
    }
    // Running out the pause after the last burst brings up an Esc still held, which would show as
    // a surplus code.
    KeyCodes late = decoder_expire(d, START_MS + c.bursts.back().at_ms + T);
    codes.insert(codes.end(), late.begin(), late.end());
    EXPECT_EQ(codes, c.codes) << c.name;
  }
}

// A wait of 0 means the pause is over but its key not yet handed out, and -1 that nothing is
// pending. Asking for the wait changes nothing: the Esc comes only from the expiry after it.
TEST(KeyDecoder, LoneEscWaitsExactlyTheTimeout) {
  constexpr int WAIT = contract::ESC_WAIT_MS;
  KeyDecoder d;
  key_decoder_reset(d);
  EXPECT_EQ(key_decoder_wait_ms(d, START_MS), -1);
  EXPECT_TRUE(decoder_feed(d, "\033", START_MS).empty());
  EXPECT_EQ(key_decoder_wait_ms(d, START_MS), WAIT);
  EXPECT_EQ(key_decoder_wait_ms(d, START_MS + 10), WAIT - 10);
  EXPECT_TRUE(decoder_expire(d, START_MS + WAIT - 1).empty());
  EXPECT_EQ(key_decoder_wait_ms(d, START_MS + WAIT), 0);
  EXPECT_EQ(decoder_expire(d, START_MS + WAIT), KeyCodes{KEY_ESC});
  EXPECT_EQ(key_decoder_wait_ms(d, START_MS + WAIT), -1);
}

TEST(KeyDecoder, LearnedSequencesWinOverTheBuiltInOnes) {
  KeyDecoder d;
  key_decoder_reset(d);
  ASSERT_TRUE(key_decoder_learn(d, "\033A", KEY_UP));    // vt52's Up, otherwise Alt-A
  ASSERT_TRUE(key_decoder_learn(d, "\033[M", KEY_F1));   // the SCO console's F1
  ASSERT_TRUE(key_decoder_learn(d, "\033xy", KEY_F12));  // longer than an Alt key
  ASSERT_TRUE(key_decoder_learn(d, "\033A", KEY_DOWN));  // a repeat keeps the first
  EXPECT_EQ(decoder_burst(d, "\033A\033[M\033[A", START_MS), (KeyCodes{KEY_UP, KEY_F1, KEY_UP}));
  // \033x alone would already be Alt-X, so the decoder has to hold it back while a longer learned
  // sequence may still follow.
  EXPECT_EQ(decoder_burst(d, "\033xy", START_MS), KeyCodes{KEY_F12});
  // A learned sequence that doesn't come true leaves what the bytes are.
  EXPECT_EQ(decoder_burst(d, "\033xz", START_MS), (KeyCodes{KEY_ALT_X, 'z'}));
  // Here the pause, not a wrong byte, ends the hope of \033xy, and the held bytes fall back to
  // Alt-X.
  EXPECT_EQ(decoder_burst(d, "\033x", START_MS), KeyCodes{KEY_ALT_X});
}

// Refused are null, the empty string, a single byte, codes outside 1 to 511 and sequences over the
// length limit. A refusal must take no place in the table, which the count of 0 shows before the
// table is filled to its limit with distinct sequences.
TEST(KeyDecoder, LearningRefusesWhatCannotBeAKeySequence) {
  KeyDecoder d;
  key_decoder_reset(d);
  const std::string too_long = "\033[" + std::string(KEY_LEARNED_LENGTH_MAX, '1');
  const struct {
    const char* sequence;
    int code;
  } refused[] = {{nullptr, KEY_UP}, {"", KEY_UP},  {"\033", KEY_UP}, {"\x7f", KEY_BACKSPACE},
                 {"A", KEY_UP},     {"\033[A", 0}, {"\033[A", 512},  {too_long.c_str(), KEY_UP}};
  for (const auto& r : refused) EXPECT_FALSE(key_decoder_learn(d, r.sequence, r.code));
  EXPECT_EQ(d.learned_count, 0);
  for (int i = 0; i < KEY_LEARNED_MAX; ++i) {
    std::string seq = "\033[" + std::to_string(100 + i) + "~";
    ASSERT_TRUE(key_decoder_learn(d, seq.c_str(), KEY_F1));
  }
  EXPECT_FALSE(key_decoder_learn(d, "\033[999~", KEY_F2));
}

// Whatever the bytes and their timing, every code is a key code (1..511).
TEST(KeyDecoder, EveryCodeIsAKeyCode) {
  // ASSERT_TRUE leaves only this lambda, so after a bad code the loops go on with the next bytes.
  auto check = [](const KeyCodes& codes, const std::string& what) {
    for (int c : codes) ASSERT_TRUE(c >= 1 && c <= 511) << c << " from " << what;
  };
  KeyDecoder d;
  key_decoder_reset(d);
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      // Built from a list of characters so that a NUL among them is kept.
      std::string bytes = {'\033', static_cast<char>(a), static_cast<char>(b)};
      check(decoder_burst(d, bytes, START_MS), "esc + two bytes");
      check(decoder_burst(d, std::string{static_cast<char>(a), static_cast<char>(b)}, START_MS),
            "two bytes");
    }
  // This is the beginning of built-in sequences such as \033[1;5A, so the random bytes also meet a
  // learned match inside a longer sequence.
  key_decoder_learn(d, "\033[1;", KEY_F1);
  // The seed is fixed, so a failure comes back on the next run; the 32-bit arithmetic wraps by
  // design.
  uint32_t seed = 12345;
  uint64_t now = START_MS;
  for (int i = 0; i < 200000; ++i) {
    seed = seed * 1103515245u + 12345u;
    unsigned char byte = static_cast<unsigned char>(seed >> 16);
    // Mostly the bytes sequences are made of, now and then a pause.
    if (seed & 0x100) byte = "\033[O;1~A\xc3"[(seed >> 24) % 8];
    // About one step in sixteen jumps a whole timeout before its byte is fed, so sequences are
    // also cut at random places.
    if ((seed & 0xF000) == 0) now += KEY_SEQUENCE_TIMEOUT_MS;
    check(decoder_feed(d, std::string(1, static_cast<char>(byte)), now), "random bytes");
    check(decoder_expire(d, now), "random bytes");
  }
}

}  // namespace
