#include "platform/terminal/terminal_keyboard_protocol.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "platform/key_codes.h"

namespace {

termios program_modes() {
  termios t{};
  t.c_lflag = ISIG;
  // Every slot is disabled first, so only the three set below can match.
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
  // On Linux _POSIX_VDISABLE is 0, so a disabled slot must not match this key.
  EXPECT_EQ(keyboard_protocol_key_signal(t, KEY_NUL), 0);  // Ctrl-@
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
  no_signals.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  EXPECT_EQ(keyboard_protocol_key_signal(no_signals, 3), 0);
}

}  // namespace
