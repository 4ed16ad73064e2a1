// Where the Caps Lock state comes from, the first that answers:
//   1. the console's own keyboard state (KDGKBLED on the terminal): exact, on
//      the Linux console only;
//   2. reports of the keyboard: a terminal speaking the keyboard enhancement
//      protocol (or any device whose key events carry the lock state) sends
//      the state with every key and with Caps Lock itself; its decoder feeds
//      them in with caps_lock_report;
//   3. the keyboard lights (/sys/class/leds/*::capslock), any keyboard of this
//      machine; not over SSH, where the user's keyboard is another's.
// The first and the last must be polled; reports come as input, so a wait
// for input sees them without polling. With none, the state is unknown and
// off.
#pragma once

#include <cstdint>

inline constexpr int CAPS_LOCK_MAX_LIGHTS = 8;
// A polled source is read at most this often; the state in between is the
// last read.
inline constexpr int CAPS_LOCK_REFRESH_MS = 20;
// Where the lights of this machine's keyboards are.
inline constexpr const char* CAPS_LOCK_LIGHTS = "/sys/class/leds/input*::capslock/brightness";

enum class CapsLockSource { none, console, reports, lights };

struct CapsLockSources {
  int console_fd;                    // the terminal answering KDGKBLED, -1 when none does
  bool reporting;                    // reports come: the protocol is on
  bool reported;                     // the state they last gave
  int lights[CAPS_LOCK_MAX_LIGHTS];  // open brightness files
  int light_count;
  bool polled;         // the last state a polled source gave...
  uint64_t polled_ms;  // ...and when (0: never)
};

// Looks for the sources: the console behind tty_fd, then the lights matching
// lights_pattern (a glob; none when remote or null). Reports start off.
void caps_lock_sources_open(CapsLockSources& s, int tty_fd, const char* lights_pattern,
                            bool remote);
void caps_lock_sources_close(CapsLockSources& s);

// Reports come from now on (the protocol was switched on), or no more.
void caps_lock_reports_on(CapsLockSources& s, bool on);
// The state a report gave: with every key's modifiers, and Caps Lock itself.
void caps_lock_report(CapsLockSources& s, bool caps_lock);

// The source answering now.
CapsLockSource caps_lock_source(const CapsLockSources& s);
// Whether the state can change without any input coming: a wait that follows
// Caps Lock must then poll; otherwise it may sleep until input comes.
bool caps_lock_needs_polling(const CapsLockSources& s);
// The state as the answering source gives it, off when none answers; a
// polled source read again only when its last reading is older than
// CAPS_LOCK_REFRESH_MS (now_ms on a monotonic clock).
bool caps_lock_state(CapsLockSources& s, uint64_t now_ms);
