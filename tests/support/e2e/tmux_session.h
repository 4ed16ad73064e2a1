// Drives the real program in a tmux pane of exactly 80x25 on a private socket,
// for end-to-end tests: keys go in with send-keys, the screen comes back with
// capture-pane.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/common/shell_command.h"
#include "support/common/waiting.h"

struct TmuxSession {
  std::string socket;  // path of the private server's socket
  std::string pane;    // target of the pane
  std::string folder;  // the shell's working folder
  int answers = 0;     // questions put to the shell so far (tmux_shell_answer)
};

// Starts a private tmux server with one 80x25 window running a shell in dir
// (a fresh temporary folder when empty), with a short escape-time, TERM as
// given, and a UTF-8 locale. Returns false when tmux can't be started.
bool tmux_start(TmuxSession& s, const std::string& term = "screen", int width = 80, int height = 25,
                const std::string& dir = "");
void tmux_stop(TmuxSession& s);

// Types a shell command line and Enter.
void tmux_run(TmuxSession& s, const std::string& command_line);
// tmux key names ("Enter", "Escape", "Up", "F4", "C-c"), one send-keys each.
void tmux_keys(TmuxSession& s, const std::vector<std::string>& keys);
// Literal text, sent as it stands.
void tmux_type(TmuxSession& s, const std::string& text);
// Raw bytes written to the pane as if the terminal sent them (hex through send-keys -H).
void tmux_send_bytes(TmuxSession& s, const std::string& bytes);
void tmux_resize(TmuxSession& s, int width, int height);

// The pane's rows as UTF-8 text (no colours), or with colour escapes.
std::vector<std::string> tmux_capture(TmuxSession& s);
std::vector<std::string> tmux_capture_escapes(TmuxSession& s);
std::string tmux_row(TmuxSession& s, int row);
// The text of count screen cells of a captured UTF-8 row from a column on
// (what is missing at the row's end is left out).
std::string tmux_columns(const std::string& row, int column, int count);
// The same for a row of a capture, with the blanks at both ends trimmed off;
// "" for a row the capture doesn't have.
std::string tmux_cells(const std::vector<std::string>& screen, int row, int column, int count);
bool is_all_digits(const std::string& s);

// The number a play of the game is showing: the digits inside the play window
// (rows 8 to 14, columns 28 to 52) while its frame is double, or "".
std::string tmux_number_shown(const std::vector<std::string>& screen);
// Polls until a number of the given length (any length for 0) is shown and
// returns it; "" after the timeout. A number is shown for one second only.
std::string tmux_catch_number(TmuxSession& s, size_t length = 0,
                              std::chrono::milliseconds timeout = std::chrono::seconds(10));

// In a game of Baja: types back the number shown and accepts it once the
// number is hidden and the answer field holds it. The number, or "" when none
// was shown or the field did not take it (nothing is accepted then).
std::string tmux_answer_right(TmuxSession& s);

// wait_until, under the name the end-to-end tests know.
bool tmux_wait_until(const std::function<bool()>& condition,
                     std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
// Waits until some row contains the text (UTF-8); false after the timeout.
bool tmux_wait_for(TmuxSession& s, const std::string& text,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
// Waits until the given row equals the predicate's wish.
bool tmux_wait_row(TmuxSession& s, int row, const std::string& contains,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
// Waits until the text is gone from the screen.
bool tmux_wait_gone(TmuxSession& s, const std::string& text,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// One cell of a capture with colours: its character as UTF-8 and its look.
// Colours are -1 for the terminal's own, 0-7, 8-15 for the bright ones
// (SGR 90-97 and 100-107 or 38;5;8-15), or up to 255.
struct TmuxCell {
  std::string text;
  int fg = -1;
  int bg = -1;
  bool bold = false;
};
// The pane's cells, row by row, as capture-pane -e describes them (rows end
// where tmux trims them, unless trailing_blanks: then each row is whole).
std::vector<std::vector<TmuxCell>> tmux_capture_cells(TmuxSession& s, bool trailing_blanks = false);
// Whether two cells look the same: the same character and background and,
// unless the character is a blank, the same foreground and weight.
bool tmux_cells_look_alike(const TmuxCell& a, const TmuxCell& b);
// Whether two captures look the same cell by cell (cells left out at a row's
// end count as blanks in the terminal's own colours).
bool tmux_screens_look_alike(const std::vector<std::vector<TmuxCell>>& a,
                             const std::vector<std::vector<TmuxCell>>& b);

// The process leading the job in the pane's foreground (the program the
// shell runs), or 0 when the shell itself is in the foreground.
int tmux_foreground_pid(TmuxSession& s);

// Notes the shell's terminal modes (stty -g) in its folder.
void tmux_note_modes(TmuxSession& s);
// Asks the shell for the last exit status and whether its terminal modes are
// those noted; false when no answer comes. Asked in a command line of its
// own, since bash drops the rest of a line whose program ended by Ctrl-C.
bool tmux_shell_answer(TmuxSession& s, int* status, bool* same_modes);
// The same in two steps, for a command line that runs a program and asks at
// its end: the question, as a command, and the wait for its answer.
std::string tmux_shell_question(TmuxSession& s);
bool tmux_wait_shell_answer(TmuxSession& s, int* status, bool* same_modes);

// The pane's cursor (x, y) and whether it is shown.
bool tmux_cursor(TmuxSession& s, int* x, int* y, bool* visible);
// Path of the program under test.
std::string memorilux_binary();
