// The key decoder swallowing the terminal's replies and reports that nobody
// asked for: mouse reports in every encoding, private replies, and strings
// of any length, however they are split across reads; a reply cut short
// swallows nothing typed after a long pause.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "platform/terminal/key_decoder.h"
#include "support/terminal/key_decoding.h"

namespace {

constexpr uint64_t START_MS = 1000;

struct Burst {
  std::string bytes;
  uint64_t at_ms;  // after START_MS
};

struct ReplyCase {
  const char* name;
  std::vector<Burst> bursts;  // one read each
  // Everything the case must give, in order: codes from the feeds and codes that only a pause
  // running out gives. Empty means that all the bytes are swallowed.
  KeyCodes codes;
};

// Feeds each burst at its time, then lets the pause after the last one run.
KeyCodes feed_bursts(KeyDecoder& d, const std::vector<Burst>& bursts) {
  KeyCodes codes;
  for (const Burst& b : bursts) {
    // Expiring comes before feeding, so what was held since the last burst is settled by the pause
    // before new bytes can join it. In "alt-] alone is no key" the pair "\033]" is given up by 100
    // ms, and the "5" then counts as a key instead of becoming text of a string.
    KeyCodes expired = decoder_expire(d, START_MS + b.at_ms);
    KeyCodes got = decoder_feed(d, b.bytes, START_MS + b.at_ms);
    codes.insert(codes.end(), expired.begin(), expired.end());
    codes.insert(codes.end(), got.begin(), got.end());
  }
  // back() needs at least one burst, so a case can't have an empty list. The time is exactly one
  // Esc pause after the last burst, when a held Esc falls due: in "string cut by esc alone",
  // without the protocol, KEY_ESC comes from this call.
  KeyCodes late = decoder_expire(d, START_MS + bursts.back().at_ms + KEY_SEQUENCE_TIMEOUT_MS);
  codes.insert(codes.end(), late.begin(), late.end());
  return codes;
}

// Each case gets its own decoder, so nothing held by one reaches the next. Comparing codes isn't
// enough: a reply still waiting for its end types nothing and would look swallowed, which is why
// the decoder must also be idle.
void check_cases(const std::vector<ReplyCase>& cases, bool protocol) {
  for (const ReplyCase& c : cases) {
    KeyDecoder d;
    key_decoder_reset(d);
    key_decoder_use_protocol(d, protocol);
    EXPECT_EQ(feed_bursts(d, c.bursts), c.codes) << c.name << (protocol ? " (protocol)" : "");
    EXPECT_TRUE(key_decoder_idle(d)) << c.name << ": something is still held";
  }
}

// In one read each, with a key after: only the key counts.
const std::vector<ReplyCase> WHOLE_REPLIES = {
    // mouse reports
    {"x10 press and release", {{"\033[M !!\033[M#!!5", 0}}, {'5'}},
    {"x10 far right, a byte above 127",
     {{"\033[M \xa1\x38"
       "5",
       0}},
     {'5'}},
    {"x10 coordinate DEL, column 95", {{"\033[M \x7f!5", 0}}, {'5'}},
    {"utf-8 extended, two-byte coordinates",
     {{"\033[M \xc3\x88\xc2\xa5"
       "5",
       0}},
     {'5'}},
    {"utf-8 extended, one of each", {{"\033[M@\xc4\x80!5", 0}}, {'5'}},
    {"a drag of x10 reports", {{"\033[M@!!\033[M@\"!\033[M@#!\033[M##!q", 0}}, {'q'}},
    {"sgr press and release", {{"\033[<0;10;5M\033[<0;10;5mq", 0}}, {'q'}},
    {"sgr wheel far away", {{"\033[<65;300;120Mq", 0}}, {'q'}},
    {"urxvt", {{"\033[32;10;5M\033[35;10;5Mq", 0}}, {'q'}},
    {"x10 cut by a key sequence", {{"\033[M \033[A", 0}}, {KEY_UP}},
    {"last coordinate a lead, then a key", {{"\033[M  \xc3q", 0}}, {'q'}},
    // private replies
    {"mode report", {{"\033[?2026;2$y5", 0}}, {'5'}},
    {"ansi mode report", {{"\033[4;2$y5", 0}}, {'5'}},
    {"secondary attributes", {{"\033[>1;4000;15c5", 0}}, {'5'}},
    {"cursor position", {{"\033[12;40R5", 0}}, {'5'}},
    // strings
    {"osc colour reply ended by bel", {{"\033]11;rgb:0000/0000/0000\a5", 0}}, {'5'}},
    {"osc ended by st", {{"\033]10;rgb:ffff/ffff/ffff\033\\5", 0}}, {'5'}},
    {"osc title in utf-8", {{"\033]l título ñ\033\\5", 0}}, {'5'}},
    {"osc clipboard, 5000 bytes", {{"\033]52;c;" + std::string(5000, 'A') + "\a5", 0}}, {'5'}},
    {"empty osc", {{"\033]\a5", 0}}, {'5'}},
    {"dcs status string", {{"\033P1$r0m\033\\5", 0}}, {'5'}},
    {"dcs terminal version", {{"\033P>|kitty(0.26.5)\033\\5", 0}}, {'5'}},
    {"dcs terminfo answer", {{"\033P1+r544e=787465726d\033\\5", 0}}, {'5'}},
    {"apc graphics answer", {{"\033_Gi=1;OK\033\\5", 0}}, {'5'}},
    {"pm", {{"\033^private\033\\5", 0}}, {'5'}},
    {"two strings in a row", {{"\033]11;rgb:0/0/0\a\033]10;rgb:f/f/f\a5", 0}}, {'5'}},
    // a string cut short: a control byte is a key again
    {"string cut by an arrow", {{"\033]11;rgb:00\033[A", 0}}, {KEY_UP}},
    {"string cut by enter", {{"\033]11;rgb:00\r5", 0}}, {KEY_ENTER, '5'}},
    {"string cut by backspace",
     {{"\033_Gi=1\x7f"
       "5",
       0}},
     {KEY_BACKSPACE, '5'}},
    {"string cut by esc alone", {{"\033]11;rgb", 0}, {"\033", 100}}, {KEY_ESC}},
    // what a user types stays what it was
    {"alt-p", {{"\033P", 0}}, {KEY_ALT_P}},
    {"alt-p then a letter", {{"\033Px", 0}}, {KEY_ALT_P, 'x'}},
    {"alt-shift-o", {{"\033O", 0}}, {KEY_ALT_O}},
    {"alt-] alone is no key", {{"\033]", 0}, {"5", 100}}, {'5'}},
};

// The trailing key shows where a reply was taken to end. After "\033[M" an x10 report has three
// more characters, so in "\033[M !!5" the space and both "!" go and "5" is typed. In the extended
// form a coordinate may take two bytes: c3 88 and c2 a5 are one each. The "5" stands in a literal
// of its own after some hex escapes because "\x385" would be read as a single escape.
TEST(KeyDecoderReplies, WholeRepliesTypeNothing) {
  check_cases(WHOLE_REPLIES, false);
}

TEST(KeyDecoderReplies, WholeRepliesTypeNothingWithTheProtocol) {
  std::vector<ReplyCase> cases;
  // rfind from position 0 matches only at the start of the name, so the four rows named "alt..."
  // are left out here. A new row whose name begins that way is skipped too, without a word.
  for (const ReplyCase& c : WHOLE_REPLIES)
    if (std::string(c.name).rfind("alt", 0) != 0) cases.push_back(c);  // Alt comes as reports
  check_cases(cases, true);
}

TEST(KeyDecoderReplies, RepliesSplitAcrossReadsPastTheEscPause) {
  // 103 bytes, more than the decoder keeps. It must still remember that it is inside a reply: the
  // later "1;2$y" is swallowed up to its final "y" and only the "5" is typed.
  const std::string long_private = "\033[?" + std::string(100, '1');
  // Times count from the start of the case, not from the burst before: 0, 400, 800 and 1200 are
  // three gaps of 400 ms. The 10 ms row is different, as its held "\033" may be the first half of
  // the string's end or an Esc key, and the "\\" has to come soon enough to decide.
  check_cases(
      {
          {"osc split", {{"\033]11;rgb:00", 0}, {"00/0000/0000\a5", 100}}, {'5'}},
          {"osc split three times",
           {{"\033]11;r", 0}, {"gb:0000/00", 400}, {"00/0000", 800}, {"\a5", 1200}},
           {'5'}},
          {"st split between its bytes", {{"\033]11;rgb:0/0/0\033", 0}, {"\\5", 10}}, {'5'}},
          {"dcs split", {{"\033P1$", 0}, {"r0m\033\\5", 300}}, {'5'}},
          {"mode report split", {{"\033[?2026;", 0}, {"2$y5", 200}}, {'5'}},
          {"mode report split before its final", {{"\033[?2026;2$", 0}, {"y5", 200}}, {'5'}},
          {"flags answer split", {{"\033[?0", 0}, {"u5", 100}}, {'5'}},
          {"sgr mouse split", {{"\033[<0;10", 0}, {";5M5", 100}}, {'5'}},
          {"x10 mouse split after csi m", {{"\033[M", 0}, {" !!5", 100}}, {'5'}},
          {"x10 mouse split in a coordinate", {{"\033[M \xc3", 0}, {"\x88!5", 100}}, {'5'}},
          {"private reply too long to keep, split", {{long_private, 0}, {"1;2$y5", 100}}, {'5'}},
      },
      false);
}

TEST(KeyDecoderReplies, AReplyCutShortSwallowsNothingAfterALongPause) {
  // The limit itself still belongs to the reply: at P the "5" is swallowed and the BEL ends the
  // string, while at P + 1 the same "5" is a key. In the mouse row two coordinates are missing,
  // yet "57" gives both digits.
  const uint64_t P = KEY_REPLY_PAUSE_MAX_MS;
  const std::string long_private = "\033[?" + std::string(100, '1');
  check_cases(
      {
          {"string, a key at the longest pause", {{"\033]11;rgb:00", 0}, {"5\a", P}}, {}},
          {"string, a key just after it", {{"\033]11;rgb:00", 0}, {"5", P + 1}}, {'5'}},
          {"string, typing after it", {{"\033]11;rgb:00", 0}, {"12", P + 1}}, {'1', '2'}},
          {"private reply, a letter after it", {{"\033[?2026", 0}, {"y", P + 1}}, {'y'}},
          {"private reply too long to keep", {{long_private, 0}, {"5", P + 1}}, {'5'}},
          {"mouse report", {{"\033[M ", 0}, {"57", P + 1}}, {'5', '7'}},
      },
      false);
}

// However long a string, nothing of it is kept.
TEST(KeyDecoderReplies, AStringKeepsNothing) {
  KeyDecoder d;
  key_decoder_reset(d);
  EXPECT_TRUE(decoder_feed(d, "\033]52;c;", START_MS).empty());
  // A million bytes in all, one read each millisecond, so no gap comes near a pause. The ASSERTs
  // stop at the first bad round instead of failing a thousand times.
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(decoder_feed(d, std::string(1000, 'A'), START_MS + i).empty());
    ASSERT_EQ(d.pending_length, 0);
  }
  EXPECT_EQ(key_decoder_wait_ms(d, START_MS + 1000), -1) << "a string waits for no pause";
  // The string is still open after all that: the BEL closes it and only the "5" comes out.
  EXPECT_EQ(decoder_feed(d, "\a5", START_MS + 1000), KeyCodes{'5'});
}

}  // namespace
