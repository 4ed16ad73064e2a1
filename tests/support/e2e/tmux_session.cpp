/*
 * Drives a private tmux server with command lines run by shell_output, each aimed at it by the
 * socket path that tmux_start fills in. The screen is read back by polling: a capture is split
 * into rows, and the waiting functions capture again until their condition holds or time runs out.
 * Colour captures also go through a small SGR parser that turns escapes into cells. Questions to
 * the shell are numbered by a counter in the session, and their comparison of modes needs
 * tmux_note_modes to have run before.
 */
#include "support/e2e/tmux_session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace {

std::string tmux(const TmuxSession& s) {
  return "tmux -S " + shell_quote(s.socket) + " ";
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::string memorilux_binary() {
  return MEMORILUX_BINARY;
}

bool tmux_start(TmuxSession& s, const std::string& term, int width, int height,
                const std::string& dir) {
  char tmpl[] = "/tmp/memorilux-e2e-XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  std::string folder = dir.empty() ? std::string(tmpl) : dir;
  // The socket lies in the fresh folder even when dir is given, so tmux_stop, which removes the
  // socket's parent folder, leaves the caller's dir alone.
  s.socket = std::string(tmpl) + "/tmux.sock";
  s.pane = "e2e:0.0";
  s.folder = folder;
  // The inner command passes through two shells: \$ inside the double quotes reaches the second as
  // a plain $, which makes the prompt "$ " that the wait at the end looks for. -f /dev/null keeps
  // the user's tmux configuration out.
  std::string cmd = tmux(s) + "-f /dev/null new-session -d -s e2e -x " + std::to_string(width) +
                    " -y " + std::to_string(height) + " -c " + shell_quote(folder) +
                    " -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 \"env TERM=" + term +
                    " PS1='\\$ ' bash --norc --noprofile\" 2>&1";
  std::string err = shell_output(cmd);
  // new-session -d prints nothing when it works, so any output counts as a failure. The socket
  // stays set, and tmux_stop can still remove the folder.
  if (!err.empty()) {
    std::fprintf(stderr, "tmux: %s\n", err.c_str());
    return false;
  }
  // The shell turns \; into a bare ;, which tmux takes as the separator between settings, so one
  // call makes all of them. With the status line off, the pane has every row of the window.
  std::string options = "set -s escape-time 10 \\; set -g status off \\; set -g default-terminal " +
                        term + " \\; set -g window-size manual";
  shell_output(tmux(s) + options + " 2>&1");
  shell_output(tmux(s) + "resize-window -t e2e -x " + std::to_string(width) + " -y " +
               std::to_string(height) + " 2>&1");
  return tmux_wait_for(s, "$");
}

void tmux_stop(TmuxSession& s) {
  // An empty socket marks a session not started or already stopped, which is why it is cleared at
  // the end: a second call does nothing.
  if (s.socket.empty()) return;
  shell_output(tmux(s) + "kill-server 2>/dev/null");
  std::string folder = s.socket.substr(0, s.socket.rfind('/'));
  shell_output("rm -rf " + shell_quote(folder));
  s.socket.clear();
}

void tmux_run(TmuxSession& s, const std::string& command_line) {
  // -l sends the text letter by letter, so a command line that happens to be a key's name is still
  // typed. Enter needs a call of its own, as -l would type the word.
  shell_output(tmux(s) + "send-keys -t " + s.pane + " -l " + shell_quote(command_line));
  shell_output(tmux(s) + "send-keys -t " + s.pane + " Enter");
}

void tmux_keys(TmuxSession& s, const std::vector<std::string>& keys) {
  for (const auto& k : keys) {
    shell_output(tmux(s) + "send-keys -t " + s.pane + " " + shell_quote(k));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
}

void tmux_type(TmuxSession& s, const std::string& text) {
  shell_output(tmux(s) + "send-keys -t " + s.pane + " -l " + shell_quote(text));
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

void tmux_send_bytes(TmuxSession& s, const std::string& bytes) {
  std::string hex;
  // Room for two hex digits, a space and the final null: ESC becomes "1b ".
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02x ", c);
    hex += b;
  }
  shell_output(tmux(s) + "send-keys -t " + s.pane + " -H " + hex);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

void tmux_resize(TmuxSession& s, int width, int height) {
  shell_output(tmux(s) + "resize-window -t e2e -x " + std::to_string(width) + " -y " +
               std::to_string(height) + " 2>&1");
}

std::vector<std::string> tmux_capture(TmuxSession& s) {
  return split_lines(shell_output(tmux(s) + "capture-pane -p -t " + s.pane));
}

std::vector<std::string> tmux_capture_escapes(TmuxSession& s) {
  return split_lines(shell_output(tmux(s) + "capture-pane -p -e -t " + s.pane));
}

std::string tmux_row(TmuxSession& s, int row) {
  auto rows = tmux_capture(s);
  return row >= 0 && row < static_cast<int>(rows.size()) ? rows[row] : std::string();
}

std::string tmux_columns(const std::string& row, int column, int count) {
  std::string out;
  int at = -1;
  for (unsigned char c : row) {
    // Continuation bytes (10xxxxxx) don't advance the column, so they stay with their first byte.
    // In "╔1", the three bytes of ╔ are all at column 0 and the 1 is at column 1. A character
    // counts as one column, whatever width it is drawn with.
    if ((c & 0xC0) != 0x80) ++at;
    if (at >= column + count) break;
    if (at >= column) out += static_cast<char>(c);
  }
  return out;
}

std::string tmux_cells(const std::vector<std::string>& screen, int row, int column, int count) {
  if (row < 0 || row >= static_cast<int>(screen.size())) return "";
  std::string s = tmux_columns(screen[row], column, count);
  // A row of blanks only is emptied here, as npos erases everything; the next line then gets npos
  // + 1, which is 0, and erases nothing more.
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

bool is_all_digits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

namespace {
constexpr int PLAY_WINDOW_TOP = 8, PLAY_WINDOW_LEFT = 28;
// Rows and columns count from 0. The number's 23 cells run from column 29 to 51, just inside the
// frame's columns 28 and 52.
constexpr int NUMBER_ROW = 11, NUMBER_LEFT = 29, NUMBER_WIDTH = 23;
// The answer field of a game of Baja.
constexpr int ANSWER_ROW = 12, ANSWER_COLUMN = 37, ANSWER_WIDTH = 7;
}  // namespace

std::string tmux_number_shown(const std::vector<std::string>& screen) {
  // Without the double corner, digits that another screen has in the same place would pass for a
  // number.
  if (tmux_cells(screen, PLAY_WINDOW_TOP, PLAY_WINDOW_LEFT, 1) != "╔") return "";
  std::string number = tmux_cells(screen, NUMBER_ROW, NUMBER_LEFT, NUMBER_WIDTH);
  return is_all_digits(number) ? number : "";
}

std::string tmux_catch_number(TmuxSession& s, size_t length, std::chrono::milliseconds timeout) {
  std::string number;
  bool caught = tmux_wait_until(
      [&] {
        number = tmux_number_shown(tmux_capture(s));
        return !number.empty() && (length == 0 || number.size() == length);
      },
      timeout);
  // After a timeout, number may still hold the last one seen, of another length, so it is returned
  // only when caught.
  return caught ? number : "";
}

std::string tmux_answer_right(TmuxSession& s) {
  std::string number = tmux_catch_number(s);
  if (number.empty()) return "";
  tmux_type(s, number);
  // Both conditions are checked on one capture, so they hold at the same moment. Enter is pressed
  // only after that; otherwise a half-typed answer could be accepted.
  bool taken = tmux_wait_until([&] {
    auto screen = tmux_capture(s);
    return tmux_cells(screen, NUMBER_ROW, NUMBER_LEFT, NUMBER_WIDTH) == "" &&
           tmux_cells(screen, ANSWER_ROW, ANSWER_COLUMN, ANSWER_WIDTH) == number;
  });
  if (!taken) return "";
  tmux_keys(s, {"Enter"});
  return number;
}

bool tmux_wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  return wait_until(condition, timeout);
}

namespace {
// Looks within one row at a time, so a text that wraps onto the next row isn't found.
bool screen_has(TmuxSession& s, const std::string& text) {
  for (const auto& r : tmux_capture(s))
    if (r.find(text) != std::string::npos) return true;
  return false;
}
}  // namespace

bool tmux_wait_for(TmuxSession& s, const std::string& text, std::chrono::milliseconds timeout) {
  return tmux_wait_until([&] { return screen_has(s, text); }, timeout);
}

bool tmux_wait_gone(TmuxSession& s, const std::string& text, std::chrono::milliseconds timeout) {
  return tmux_wait_until([&] { return !screen_has(s, text); }, timeout);
}

bool tmux_wait_row(TmuxSession& s, int row, const std::string& contains,
                   std::chrono::milliseconds timeout) {
  return tmux_wait_until([&] { return tmux_row(s, row).find(contains) != std::string::npos; },
                         timeout);
}

bool tmux_cursor(TmuxSession& s, int* x, int* y, bool* visible) {
  std::string out = shell_output(tmux(s) + "display -p -t " + s.pane +
                                 " '#{cursor_x} #{cursor_y} #{cursor_flag}'");
  int flag = 0;
  // On false, x and y may already have been written; visible is set only when all three values
  // were read.
  if (std::sscanf(out.c_str(), "%d %d %d", x, y, &flag) != 3) return false;
  *visible = flag != 0;
  return true;
}

namespace {

// A relative name: the shell must be in the same folder when it notes the modes and when it
// compares them.
constexpr const char* MODES_FILE = ".modos-antes";

struct Sgr {
  int fg = -1, bg = -1;
  bool bold = false;
};

// Applies the parameters of one SGR sequence ("1;32", "38;5;10", "" for reset).
void apply_sgr(Sgr& sgr, const std::string& params) {
  std::vector<int> p;
  std::istringstream in(params);
  // A parameter left out counts as 0, so "1;;32" reads as 1, 0, 32: bold, reset, then foreground 2
  // without bold.
  for (std::string item; std::getline(in, item, ';');)
    p.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
  if (p.empty()) p.push_back(0);
  for (size_t i = 0; i < p.size(); ++i) {
    int v = p[i];
    if (v == 0) {
      sgr = Sgr{};
    } else if (v == 1) {
      sgr.bold = true;
    } else if (v == 22) {
      sgr.bold = false;
    } else if (v >= 30 && v <= 37) {
      sgr.fg = v - 30;
    } else if (v == 39) {
      sgr.fg = -1;
    } else if (v >= 40 && v <= 47) {
      sgr.bg = v - 40;
    } else if (v == 49) {
      sgr.bg = -1;
    } else if (v >= 90 && v <= 97) {
      // 92 gives 92 - 90 + 8 = 10, the same value as "38;5;10", so both spellings of a bright
      // colour compare equal.
      sgr.fg = v - 90 + 8;
    } else if (v >= 100 && v <= 107) {
      sgr.bg = v - 100 + 8;
    } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? sgr.fg : sgr.bg) = p[i + 2];
      // Skips the 5 and the colour's index, which would otherwise be read as parameters of their
      // own: the last 1 of "38;5;1" would turn bold on.
      i += 2;
    } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      i += 4;  // direct colour: not used by the program
    }
  }
}

}  // namespace

std::vector<std::vector<TmuxCell>> tmux_capture_cells(TmuxSession& s, bool trailing_blanks) {
  std::vector<std::vector<TmuxCell>> rows;
  Sgr sgr;  // tmux carries the colours from one row to the next
  std::vector<std::string> lines =
      trailing_blanks ? split_lines(shell_output(tmux(s) + "capture-pane -p -e -N -t " + s.pane))
                      : tmux_capture_escapes(s);
  for (const std::string& line : lines) {
    std::vector<TmuxCell> cells;
    for (size_t i = 0; i < line.size();) {
      unsigned char c = static_cast<unsigned char>(line[i]);
      if (c == '\033' && i + 1 < line.size() && line[i + 1] == '[') {
        size_t end =
            line.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
        // A sequence with no final letter in its row drops the rest of that row.
        if (end == std::string::npos) break;
        if (line[end] == 'm') apply_sgr(sgr, line.substr(i + 2, end - i - 2));
        i = end + 1;
      } else if (c < ' ') {
        ++i;  // shift-in and shift-out of the line-drawing set
      } else {
        size_t n = 1;
        while (i + n < line.size() && (static_cast<unsigned char>(line[i + n]) & 0xC0) == 0x80) ++n;
        // One cell for a first byte and its continuation bytes, with the colours in force at this
        // point; ╔ takes n = 3.
        cells.push_back({line.substr(i, n), sgr.fg, sgr.bg, sgr.bold});
        i += n;
      }
    }
    rows.push_back(cells);
  }
  return rows;
}

bool tmux_cells_look_alike(const TmuxCell& a, const TmuxCell& b) {
  if (a.text != b.text || a.bg != b.bg) return false;
  return a.text == " " || (a.fg == b.fg && a.bold == b.bold);
}

bool tmux_screens_look_alike(const std::vector<std::vector<TmuxCell>>& a,
                             const std::vector<std::vector<TmuxCell>>& b) {
  const TmuxCell blank{" ", -1, -1, false};
  // Goes on to the longer capture and the longer row. A missing row has width 0, so it is never
  // indexed and equals a row of uncoloured blanks.
  for (size_t r = 0; r < a.size() || r < b.size(); ++r) {
    size_t width_a = r < a.size() ? a[r].size() : 0, width_b = r < b.size() ? b[r].size() : 0;
    for (size_t c = 0; c < width_a || c < width_b; ++c)
      if (!tmux_cells_look_alike(c < width_a ? a[r][c] : blank, c < width_b ? b[r][c] : blank))
        return false;
  }
  return true;
}

int tmux_foreground_pid(TmuxSession& s) {
  int shell =
      std::atoi(shell_output(tmux(s) + "display -p -t " + s.pane + " '#{pane_pid}'").c_str());
  if (shell <= 0) return 0;
  std::string stat = shell_output("cat /proc/" + std::to_string(shell) + "/stat 2>/dev/null");
  // The name stands in parentheses and may itself hold spaces or a ), so the fields are counted
  // from the last one.
  size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return 0;
  // After the name: state, parent, group, session, terminal, foreground group.
  std::istringstream fields(stat.substr(name_end + 1));
  std::string state;
  int parent = 0, group = 0, session = 0, terminal = 0, foreground = 0;
  fields >> state >> parent >> group >> session >> terminal >> foreground;
  // A process group's id is its leader's process id. At the prompt the foreground group is the
  // shell's own, hence 0.
  return foreground > 0 && foreground != shell ? foreground : 0;
}

void tmux_note_modes(TmuxSession& s) {
  tmux_run(s, std::string("stty -g > ") + MODES_FILE);
}

namespace {
std::string answer_tag(const TmuxSession& s) {
  // The space at the end keeps "respuesta1 " from matching the answer to question 12.
  return "respuesta" + std::to_string(s.answers) + " ";
}
}  // namespace

std::string tmux_shell_question(TmuxSession& s) {
  ++s.answers;
  // $? comes before the $(...) because bash expands from left to right: it still holds the
  // program's status, not that of cmp.
  return "echo \"" + answer_tag(s) + "$? $(stty -g | cmp -s - " + MODES_FILE +
         " && echo iguales || echo otros)\"";
}

bool tmux_shell_answer(TmuxSession& s, int* status, bool* same_modes) {
  tmux_run(s, tmux_shell_question(s));
  return tmux_wait_shell_answer(s, status, same_modes);
}

bool tmux_wait_shell_answer(TmuxSession& s, int* status, bool* same_modes) {
  // Uses the counter as it stands, so the wait must come before another question is made.
  std::string tag = answer_tag(s);
  return tmux_wait_until([&] {
    for (const auto& row : tmux_capture(s)) {
      char modes[16] = {0};
      // The tag must start the row: the echoed command line has it too, but after the prompt. An
      // answer reads like "respuesta3 0 iguales", and %15s leaves room for the null in modes.
      if (row.rfind(tag, 0) == 0 &&
          std::sscanf(row.c_str() + tag.size(), "%d %15s", status, modes) == 2) {
        *same_modes = std::string(modes) == "iguales";
        return true;
      }
    }
    return false;
  });
}
