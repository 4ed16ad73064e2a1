/*
 * Finds a key's signal among the control characters of the given modes, so rebound keys count.
 */
#include "platform/terminal/terminal_keyboard_protocol.h"

#include <signal.h>
#include <unistd.h>

int keyboard_protocol_key_signal(const termios& modes, int code) {
  if (!(modes.c_lflag & ISIG)) return 0;
  const struct {
    int index;
    int signal;
  } KEYS[] = {{VINTR, SIGINT}, {VQUIT, SIGQUIT}, {VSUSP, SIGTSTP}};
  for (const auto& k : KEYS) {
    cc_t c = modes.c_cc[k.index];
    // Where _POSIX_VDISABLE is 0, code 0 would otherwise match a disabled key.
    if (c != _POSIX_VDISABLE && c == code) return k.signal;
  }
  return 0;
}
