/*
 * Runs a shell in a private tmux server and drives it by tmux commands: text and keys go in
 * through send-keys, and the screen comes back through capture-pane. tmux_start creates a
 * temporary folder for the server's socket, and the socket path and pane name it stores address
 * the later commands. Since programs react in their own time, the tmux_wait functions poll fresh
 * captures until a condition holds or the timeout passes. tmux_stop ends the server and removes
 * the socket's folder.
 */
#include "support/tmux_session.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace {

// The socket path selects the server, so the user's own tmux sessions are left alone.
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

// Inside single quotes the shell takes everything literally except the quote itself, which is
// written by closing, escaping and reopening: it's becomes 'it'\''s'.
std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// An empty result can mean no output or a failed popen; the exit status is not passed on. Standard
// error is seen only if the command redirects it.
std::string shell_output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

std::string memorilux_binary() {
  return MEMORILUX_BINARY;
}

bool tmux_start(TmuxSession& s, const std::string& term, int width, int height,
                const std::string& dir) {
  char tmpl[] = "/tmp/memorilux-e2e-XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  // The socket lives in the temporary folder even when dir is given, so tmux_stop never deletes
  // the caller's folder.
  std::string folder = dir.empty() ? std::string(tmpl) : dir;
  s.socket = std::string(tmpl) + "/tmux.sock";
  s.pane = "e2e:0.0";
  s.folder = folder;
  // -f /dev/null keeps the user's tmux configuration out, and --norc and --noprofile do the same
  // for bash. Errors are joined to the output because a successful detached start prints nothing,
  // so any text at all is taken as failure.
  std::string cmd = tmux(s) + "-f /dev/null new-session -d -s e2e -x " + std::to_string(width) +
                    " -y " + std::to_string(height) + " -c " + shell_quote(folder) +
                    " -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 \"env TERM=" + term +
                    " PS1='\\$ ' bash --norc --noprofile\" 2>&1";
  std::string err = shell_output(cmd);
  if (!err.empty()) {
    std::fprintf(stderr, "tmux: %s\n", err.c_str());
    return false;
  }
  // tmux holds back an Esc for escape-time to see whether a sequence follows, so it is kept to 10
  // ms. The status line is off so that it takes no row from the pane, and the manual size makes
  // the resize below stick.
  std::string options = "set -s escape-time 10 \\; set -g status off \\; set -g default-terminal " +
                        term + " \\; set -g window-size manual";
  shell_output(tmux(s) + options + " 2>&1");
  shell_output(tmux(s) + "resize-window -t e2e -x " + std::to_string(width) + " -y " +
               std::to_string(height) + " 2>&1");
  // The prompt's $ shows that bash is ready to take a command line.
  return tmux_wait_for(s, "$");
}

void tmux_stop(TmuxSession& s) {
  if (s.socket.empty()) return;
  shell_output(tmux(s) + "kill-server 2>/dev/null");
  // Cuts the path at its last slash, so "/tmp/x/tmux.sock" gives "/tmp/x".
  std::string folder = s.socket.substr(0, s.socket.rfind('/'));
  shell_output("rm -rf " + shell_quote(folder));
  s.socket.clear();
}

void tmux_run(TmuxSession& s, const std::string& command_line) {
  // -l sends the text literally; without it a text such as "Enter" would be read as a key name.
  // The real Enter therefore needs a call of its own.
  shell_output(tmux(s) + "send-keys -t " + s.pane + " -l " + shell_quote(command_line));
  shell_output(tmux(s) + "send-keys -t " + s.pane + " Enter");
}

void tmux_keys(TmuxSession& s, const std::vector<std::string>& keys) {
  for (const auto& k : keys) {
    shell_output(tmux(s) + "send-keys -t " + s.pane + " " + shell_quote(k));
    // Spaces the keys out so the program can take each one before the next arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
}

void tmux_type(TmuxSession& s, const std::string& text) {
  shell_output(tmux(s) + "send-keys -t " + s.pane + " -l " + shell_quote(text));
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

void tmux_send_bytes(TmuxSession& s, const std::string& bytes) {
  std::string hex;
  char b[4];
  for (unsigned char c : bytes) {
    // Two digits, a space and the terminating null fill b exactly. Esc [ A becomes "1b 5b 41 ".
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

bool tmux_wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Tested before the deadline, so the condition is tried at least once even with a zero
    // timeout.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

namespace {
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
  // An empty capture counts as gone too, since no row holds the text.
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
  // If tmux fails the output is empty and no numbers are read, so visible is left untouched.
  if (std::sscanf(out.c_str(), "%d %d %d", x, y, &flag) != 3) return false;
  *visible = flag != 0;
  return true;
}
