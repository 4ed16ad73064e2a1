/*
 * Decides from the decoder's notes whether the protocol is there, and maps key codes to terminal
 * signals.
 */
#include "platform/terminal_keyboard_protocol.h"

#include <signal.h>
#include <unistd.h>

KeyboardProtocolAnswer keyboard_protocol_answer(const KeyDecoder& d, int waited_ms) {
  // Tested first, since a terminal with the protocol answers both questions.
  if (d.flags_answered) return KeyboardProtocolAnswer::present;
  if (d.attributes_answered || waited_ms >= KEYBOARD_PROTOCOL_WAIT_MS)
    return KeyboardProtocolAnswer::absent;
  return KeyboardProtocolAnswer::awaited;
}

int keyboard_protocol_key_signal(const termios& modes, int code) {
  if (!(modes.c_lflag & ISIG)) return 0;
  const struct {
    int index;
    int signal;
  } KEYS[] = {{VINTR, SIGINT}, {VQUIT, SIGQUIT}, {VSUSP, SIGTSTP}};
  for (const auto& k : KEYS) {
    cc_t c = modes.c_cc[k.index];
    // A disabled slot holds _POSIX_VDISABLE, which must not match a key code.
    if (c != _POSIX_VDISABLE && c == code) return k.signal;
  }
  return 0;
}
