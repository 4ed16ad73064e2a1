/*
 * Feeds terminal answers to the key decoder and checks the verdict on the keyboard protocol, then
 * checks which key codes count as signals under given terminal modes. The answer cases run on a
 * freshly reset decoder and differ in bytes and waiting time; the signal cases start from
 * program_modes, and the later ones change one setting of it.
 */
#include "platform/terminal_keyboard_protocol.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <string>

namespace {

using Answer = KeyboardProtocolAnswer;

struct AnswerCase {
  const char* name;
  std::string answers;  // what the terminal sent back so far
  int waited_ms;
  Answer answer;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << c.name;
}

// Test names may hold only letters, digits and underscores, so "nothing yet" becomes
// "nothing_yet". Two cases mustn't become equal this way.
std::string test_name(const char* name) {
  std::string s;
  for (const char* p = name; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return s;
}

class ProtocolAnswers : public testing::TestWithParam<AnswerCase> {};

TEST_P(ProtocolAnswers, SettleWhetherTheTerminalHasIt) {
  const AnswerCase& c = GetParam();
  KeyDecoder d;
  key_decoder_reset(d);
  int out[KEY_DECODER_MAX_OUT];
  // The decoded keys in out are ignored; the verdict comes from the decoder's state.
  for (unsigned char b : c.answers) key_decoder_feed(d, b, 1000, out);
  EXPECT_EQ(keyboard_protocol_answer(d, c.waited_ms), c.answer);
}

// The limit itself counts as too late: one millisecond before it the answer is awaited, at it
// absent. Flags that did arrive win even 50 ms past it.
const AnswerCase ANSWER_CASES[] = {
    {"kitty: flags then attributes", "\033[?0u\033[?62;c", 5, Answer::present},
    {"flags with the attributes still to come", "\033[?0u", 5, Answer::present},
    {"flags after the wait", "\033[?0u", KEYBOARD_PROTOCOL_WAIT_MS + 50, Answer::present},
    {"attributes only: no protocol", "\033[?1;2c", 5, Answer::absent},
    {"nothing yet", "", KEYBOARD_PROTOCOL_WAIT_MS - 1, Answer::awaited},
    {"nothing in time", "", KEYBOARD_PROTOCOL_WAIT_MS, Answer::absent},
    {"keys typed meanwhile are no answer", "abc\033[A", 5, Answer::awaited},
    {"half an answer", "\033[?0", 5, Answer::awaited},
};

INSTANTIATE_TEST_SUITE_P(KeyboardProtocol, ProtocolAnswers, testing::ValuesIn(ANSWER_CASES),
                         [](const auto& info) { return test_name(info.param.name); });

termios program_modes() {
  termios t{};
  t.c_lflag = ISIG;
  for (cc_t& c : t.c_cc) c = _POSIX_VDISABLE;
  t.c_cc[VINTR] = 3;
  t.c_cc[VQUIT] = 28;
  t.c_cc[VSUSP] = 26;
  return t;
}

TEST(KeyboardProtocol, KeysTheDriverWouldTurnIntoSignals) {
  termios t = program_modes();
  EXPECT_EQ(keyboard_protocol_key_signal(t, 3), SIGINT);
  EXPECT_EQ(keyboard_protocol_key_signal(t, 28), SIGQUIT);
  EXPECT_EQ(keyboard_protocol_key_signal(t, 26), SIGTSTP);
  EXPECT_EQ(keyboard_protocol_key_signal(t, 'c'), 0);
  EXPECT_EQ(keyboard_protocol_key_signal(t, 27), 0);
  // 259 has 3 as its low byte, so comparing only that byte would wrongly give SIGINT.
  EXPECT_EQ(keyboard_protocol_key_signal(t, 256 + 3), 0);  // Ctrl-@
}

TEST(KeyboardProtocol, SignalKeysFollowTheModes) {
  termios moved = program_modes();
  moved.c_cc[VINTR] = 7;  // stty intr ^G
  EXPECT_EQ(keyboard_protocol_key_signal(moved, 7), SIGINT);
  EXPECT_EQ(keyboard_protocol_key_signal(moved, 3), 0);

  termios disabled = program_modes();
  disabled.c_cc[VSUSP] = _POSIX_VDISABLE;  // stty susp undef
  EXPECT_EQ(keyboard_protocol_key_signal(disabled, 26), 0);

  termios no_signals = program_modes();
  // The characters stay set; without ISIG they are plain input.
  no_signals.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  EXPECT_EQ(keyboard_protocol_key_signal(no_signals, 3), 0);
}

}  // namespace
