// What a terminal does beyond its terminfo description, in one table keyed by
// what the description says: its name, and the capabilities it has. The
// sequences are written in terminfo's own parameter language.
#pragma once

struct TerminalQuirks {
  // The cursor as a block, and back to the terminal's own shape; null where
  // the terminal has no way to shape it.
  const char* cursor_block;
  const char* cursor_default;
  // The bell's pitch (%p1, hertz) and length (%p2, milliseconds) set before
  // ringing it, and both put back on leaving; null where the bell can't be tuned.
  const char* bell_tone;
  const char* bell_reset;
  // The keypad is put in its transmit mode (terminfo smkx): tmux and screen
  // send a line feed for the keypad's Enter otherwise, the byte of Ctrl+J.
  // Elsewhere it stays in its normal mode, where it follows Num Lock (rxvt's
  // transmit mode gives the keypad's digits whatever the lock says).
  bool keypad_transmit;
};

// The quirks of the terminal of that terminfo name; has_cursor_style: its
// description has the cursor-style pair (Ss and Se).
TerminalQuirks terminal_quirks(const char* name, bool has_cursor_style);
