// Drives the real program in a real kitty terminal, for end-to-end tests of
// what only a terminal with the keyboard enhancement protocol can show: kitty
// runs a shell in a window of 80x25 cells on a private Xvfb display (Mesa's
// software renderer), with no configuration of the user's and remote control
// on a private socket. Keys are pressed on the X keyboard with xdotool, so
// they reach the program as kitty encodes them; the screen comes back with
// kitty's own dump of its text (kitty @ get-text).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/common/xvfb.h"

struct KittySession {
  std::string folder;  // private: the shell's working folder, configuration, socket, logs
  std::string socket;  // kitty's remote control socket
  Xvfb xvfb;           // the private X server
  pid_t kitty = 0;
  std::string window;  // kitty's X window
  int answers = 0;     // questions put to the shell so far
};

// Starts Xvfb and kitty with a shell (bash, no start-up files, prompt "$ ",
// a UTF-8 locale) in a fresh temporary folder. False, with the reason in
// *why, when kitty can't be started here.
bool kitty_start(KittySession& s, std::string* why);
void kitty_stop(KittySession& s);

// A shell command line typed into kitty, then Enter (sent as text to the
// shell through remote control, not through the keyboard).
void kitty_run(KittySession& s, const std::string& command_line);
// Keys pressed on the X keyboard, by their xdotool names ("Caps_Lock",
// "Escape", "Return", "1", "ctrl+z"), with xdotool's usual pause between them.
void kitty_keys(KittySession& s, const std::vector<std::string>& keys);
// The same with no pause between them, as fast as X takes them.
void kitty_keys_at_once(KittySession& s, const std::vector<std::string>& keys);
// Sets the X keyboard's layout ("es"), as the desktop's keyboard settings
// would; false when it can't be set.
bool kitty_keyboard_layout(KittySession& s, const std::string& layout);

// The rows of the screen kitty shows (the alternate screen while the program
// has it), as UTF-8 text.
std::vector<std::string> kitty_screen(KittySession& s);
bool kitty_shows(const std::vector<std::string>& screen, const std::string& text);
// Waits until some row contains the text; false after the timeout.
bool kitty_wait_for(KittySession& s, const std::string& text,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
bool kitty_wait_gone(KittySession& s, const std::string& text,
                     std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// Closes kitty's window as a desktop would: the terminal hangs up.
void kitty_close_window(KittySession& s);
// Whether a process is running (not ended, and not a zombie either).
bool kitty_process_alive(int pid);

// Runs the program from the shell so that its process id is noted; answers
// the id, or 0 when it never started.
int kitty_run_program(KittySession& s, const std::string& arguments = "");

// What the shell says once the program has ended: the program's exit status
// and the keyboard enhancement flags kitty has for the main and for the
// alternate screen (each asked with CSI ? u), -1 where no answer came.
struct KittyAfter {
  int status = -1;
  int main_flags = -1;
  int alternate_flags = -1;
};
bool kitty_shell_after(KittySession& s, KittyAfter* after);
