// What the user's terminal can do, from its terminfo description: the
// sequences the output writer sends and the quirks it must mind. Its source
// is the only one that includes the terminal library's headers.
#pragma once

// Sequences by their terminfo names, each null when the terminal lacks it;
// parameterised ones are expanded with terminfo_params.
struct TerminalCaps {
  const char* cup;   // cursor to row, column
  const char* home;  // cursor to the top left
  const char* cr;    // cursor to column 0
  const char* cuu1;  // one row up, one row down, one column left, right
  const char* cud1;  // (a line feed on most: output must not map it to CR LF)
  const char* cub1;
  const char* cuf1;
  const char* cuu;  // n rows up, down, n columns left, right
  const char* cud;
  const char* cub;
  const char* cuf;
  const char* hpa;    // cursor to a column of its row
  const char* vpa;    // cursor to a row, same column
  const char* clear;  // clear the screen, cursor home
  const char* ech;    // erase n characters from the cursor, which stays
  const char* sgr0;   // all attributes and colours off
  const char* bold;
  const char* dim;
  const char* rev;
  const char* setaf;  // foreground, background colour
  const char* setab;
  const char* smacs;  // line-drawing set on, off, made available
  const char* rmacs;
  const char* enacs;
  const char* acsc;   // pairs: line-drawing letter, the terminal's character for it
  const char* civis;  // cursor hidden, shown
  const char* cnorm;
  const char* smam;  // automatic margins on, off
  const char* rmam;
  const char* smcup;  // the full-screen program's own screen, and back
  const char* rmcup;
  const char* csr;  // scrolling region
  // The keypad's transmit mode on (the keys send what terminfo names, the
  // keypad's Enter its own sequence), only where a quirk calls for it
  // (terminal_quirks.h), and the keypad's normal mode.
  const char* smkx;
  const char* rmkx;
  const char* rmir;  // insert mode off
  const char* bel;
  // Not terminfo: the terminal's quirks (terminal_quirks.h), null where it
  // has none of them.
  const char* cursor_block;  // the cursor's shape
  const char* cursor_default;
  const char* bell_tone;   // the bell's pitch and length (%p1 hertz, %p2 ms)
  const char* bell_reset;  // ...put back
  bool am;                 // writing the last column wraps...
  bool xenl;               // ...but only at the next character
  bool bce;                // erasing paints the current background
  bool msgr;               // the cursor may move with attributes on
  int colours;             // 16, 8 or 0 (none, or no setaf and setab)
  int ncv;                 // attributes that can't be combined with colours (terminfo bits)
};

// terminfo's bits for ncv.
inline constexpr int NCV_REVERSE = 4;
inline constexpr int NCV_DIM = 16;
inline constexpr int NCV_BOLD = 32;

// Loads the description of TERM for standard output; false when there is none.
bool terminfo_open();
// Loads the description of the terminal of that name, for fd.
bool terminfo_open_named(const char* name, int fd);
void terminfo_close();
// A string capability by name, null when the terminal lacks it.
const char* terminfo_string(const char* name);
// A number capability, or the fallback when the terminal lacks it.
int terminfo_number(const char* name, int fallback);
// The loaded description's sequences, and the quirks its name and
// capabilities call for.
void terminal_caps_load(TerminalCaps& caps);
// A parameterised sequence with its parameters put in (a static buffer, valid
// until the next call), or null.
const char* terminfo_params(const char* cap, int p1, int p2 = 0);
