/*
 * Reads the terminal's description through the terminfo library and gathers it into one
 * TerminalCaps. The library keeps the description in its global cur_term, so one of the open
 * functions must succeed before anything is looked up. The lookups fold the library's different
 * ways of saying "absent" into null, false or a fallback. The strings in TerminalCaps belong to
 * the loaded description, so they must not be used after terminfo_close.
 */
#include "platform/terminal/terminal_caps.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include "platform/terminal/terminal_quirks.h"

namespace {

constexpr int ALL_COLOURS = 16, BASIC_COLOURS = 8;

// tigetflag answers 0 for an absent flag and -1 for a name that is no flag; both are false here.
bool flag(const char* name) {
  return tigetflag(const_cast<char*>(name)) > 0;
}

}  // namespace

bool terminfo_open() {
  // With a place to put the error, setupterm returns on failure; given null it would print a
  // message and exit the program.
  int err = 0;
  return setupterm(nullptr, STDOUT_FILENO, &err) == OK;
}

bool terminfo_open_named(const char* name, int fd) {
  int err = 0;
  return setupterm(name, fd, &err) == OK;
}

void terminfo_close() {
  if (cur_term) del_curterm(cur_term);
  // Cleared so that a second close finds nothing to free.
  cur_term = nullptr;
}

const char* terminfo_string(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  // tigetstr answers null for an absent string and -1 for a name that is no string capability; an
  // empty one counts as absent too.
  return (s == nullptr || s == reinterpret_cast<char*>(-1) || *s == '\0') ? nullptr : s;
}

int terminfo_number(const char* name, int fallback) {
  // Absent numbers come back negative, so a real 0 is kept and not replaced by the fallback.
  int n = tigetnum(const_cast<char*>(name));
  return n < 0 ? fallback : n;
}

void terminal_caps_load(TerminalCaps& caps) {
  // Clears everything first: colours is set below only under a condition and otherwise stays 0.
  caps = TerminalCaps{};
  caps.cup = terminfo_string("cup");
  caps.home = terminfo_string("home");
  caps.cr = terminfo_string("cr");
  caps.cuu1 = terminfo_string("cuu1");
  caps.cud1 = terminfo_string("cud1");
  caps.cub1 = terminfo_string("cub1");
  caps.cuf1 = terminfo_string("cuf1");
  caps.cuu = terminfo_string("cuu");
  caps.cud = terminfo_string("cud");
  caps.cub = terminfo_string("cub");
  caps.cuf = terminfo_string("cuf");
  caps.hpa = terminfo_string("hpa");
  caps.vpa = terminfo_string("vpa");
  caps.clear = terminfo_string("clear");
  caps.ech = terminfo_string("ech");
  caps.sgr0 = terminfo_string("sgr0");
  caps.bold = terminfo_string("bold");
  caps.dim = terminfo_string("dim");
  caps.rev = terminfo_string("rev");
  caps.setaf = terminfo_string("setaf");
  caps.setab = terminfo_string("setab");
  caps.smacs = terminfo_string("smacs");
  caps.rmacs = terminfo_string("rmacs");
  caps.enacs = terminfo_string("enacs");
  caps.acsc = terminfo_string("acsc");
  caps.civis = terminfo_string("civis");
  caps.cnorm = terminfo_string("cnorm");
  caps.smam = terminfo_string("smam");
  caps.rmam = terminfo_string("rmam");
  caps.smcup = terminfo_string("smcup");
  caps.rmcup = terminfo_string("rmcup");
  caps.csr = terminfo_string("csr");
  caps.rmkx = terminfo_string("rmkx");
  caps.rmir = terminfo_string("rmir");
  caps.bel = terminfo_string("bel");
  // Ss and Se, which set and reset the cursor's shape, count only as a pair.
  TerminalQuirks quirks =
      terminal_quirks(termname(), terminfo_string("Ss") && terminfo_string("Se"));
  caps.cursor_block = quirks.cursor_block;
  caps.cursor_default = quirks.cursor_default;
  caps.bell_tone = quirks.bell_tone;
  caps.bell_reset = quirks.bell_reset;
  // Unlike smkx, rmkx above is loaded whatever the quirks say.
  caps.smkx = quirks.keypad_transmit ? terminfo_string("smkx") : nullptr;
  caps.am = flag("am");
  caps.xenl = flag("xenl");
  caps.bce = flag("bce");
  caps.msgr = flag("msgr");
  // Rounded down to a supported count: 256 gives 16, 8 stays 8, and fewer than 8 gives 0.
  int colours = terminfo_number("colors", 0);
  if (caps.setaf && caps.setab)
    caps.colours = colours >= ALL_COLOURS     ? ALL_COLOURS
                   : colours >= BASIC_COLOURS ? BASIC_COLOURS
                                              : 0;
  caps.ncv = terminfo_number("ncv", 0);
}

const char* terminfo_params(const char* cap, int p1, int p2) {
  // The null test lets a caller pass a capability the terminal lacks; a sequence with one
  // parameter ignores p2.
  return cap ? tiparm(cap, p1, p2) : nullptr;
}
