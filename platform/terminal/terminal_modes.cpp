/*
 * Keeps two sets of modes, found and derived, and switches between them; without a successful
 * save, switching does nothing.
 */
#include "platform/terminal/terminal_modes.h"

bool terminal_modes_save(TerminalModes& m, int fd) {
  m.fd = fd;
  m.have = tcgetattr(fd, &m.saved) == 0;
  if (m.have) m.program = terminal_program_modes(m.saved);
  return m.have;
}

termios terminal_program_modes(const termios& found) {
  termios t = found;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ISTRIP | INLCR | IGNCR | ICRNL);
  t.c_oflag &= ~static_cast<tcflag_t>(ONLCR | OCRNL | ONLRET);
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  // NOFLSH keeps unread keys and unsent output when a signal key is pressed.
  t.c_lflag |= ISIG | NOFLSH;
  // A blocking read returns from one byte on, with no timeout.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

void terminal_modes_take(const TerminalModes& m) {
  if (m.have) tcsetattr(m.fd, TCSADRAIN, &m.program);
}

void terminal_modes_give_back(const TerminalModes& m) {
  if (m.have) tcsetattr(m.fd, TCSADRAIN, &m.saved);
}
