#include "support/e2e/kitty_session.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/common/processes.h"
#include "support/common/shell_command.h"
#include "support/common/temp_folder.h"
#include "support/common/utf8.h"
#include "support/common/waiting.h"
#include "support/e2e/tmux_session.h"  // memorilux_binary

namespace {

using namespace std::chrono_literals;

constexpr auto START_TIMEOUT = 20s;  // software rendering makes kitty slow to start
constexpr int XVFB_WIDTH = 1280, XVFB_HEIGHT = 800;

// Asks the terminal for the keyboard flags of the main screen and of the
// alternate one, then prints them under a tag: "teclado TAG principal=N
// alternativa=M" (ninguno where no answer came before the device attributes).
constexpr const char* FLAGS_SCRIPT = R"(#!/bin/bash
query() {
  printf '\033[?u\033[c' >/dev/tty
  IFS= read -r -d c -t 2 ans </dev/tty
  if [[ $ans =~ \?([0-9]+)u ]]; then echo "${BASH_REMATCH[1]}"; else echo ninguno; fi
}
saved=$(stty -g </dev/tty)
stty -icanon -echo </dev/tty
main=$(query)
printf '\033[?1049h' >/dev/tty
alternate=$(query)
printf '\033[?1049l' >/dev/tty
stty "$saved" </dev/tty
echo "teclado $1 principal=$main alternativa=$alternate"
)";

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool process_alive(pid_t pid) {
  return kitty_process_alive(pid);
}

// Ends a process this session started through a shell (not a child of this
// one), by its id: politely, then for good.
void end_process(pid_t pid) {
  if (!process_alive(pid)) return;
  kill(pid, SIGTERM);
  if (wait_until([&] { return !process_alive(pid); }, 3s)) return;
  kill(pid, SIGKILL);
  wait_until([&] { return !process_alive(pid); }, 2s);
}

// kitty's remote control protocol spoken on its socket directly (its own
// client takes half a second to start, too slow to watch a screen with):
// ESC P @kitty-cmd JSON ESC \ each way.
constexpr const char* COMMAND_START = "\033P@kitty-cmd";
constexpr const char* COMMAND_END = "\033\\";
constexpr const char* KITTY_VERSION = "[0,26,0]";
constexpr int ANSWER_TIMEOUT_MS = 5000;

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The JSON string that starts at text[at] (its opening quote), unescaped.
std::string json_string_at(const std::string& text, size_t at) {
  std::string out;
  for (size_t i = at + 1; i < text.size() && text[i] != '"'; ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    char e = text[++i];
    if (e == 'n') {
      out += '\n';
    } else if (e == 't') {
      out += '\t';
    } else if (e == 'r') {
      out += '\r';
    } else if (e == 'u' && i + 4 < text.size()) {
      unsigned c = static_cast<unsigned>(std::stoul(text.substr(i + 1, 4), nullptr, 16));
      i += 4;
      // A pair of surrogates stands for one character beyond the first plane.
      if (c >= 0xD800 && c < 0xDC00 && i + 6 < text.size() && text[i + 1] == '\\') {
        unsigned low = static_cast<unsigned>(std::stoul(text.substr(i + 3, 4), nullptr, 16));
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 6;
      }
      append_utf8(out, c);
    } else {
      out += e;  // \" \\ \/
    }
  }
  return out;
}

// Sends one command with its payload (a JSON object) and answers kitty's
// "data", or "" when kitty gives none; with no answer asked for, answers ""
// once the command is sent.
std::string remote_command(const KittySession& s, const std::string& command,
                           const std::string& payload, bool answer_wanted = true) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", s.socket.c_str());
  std::string answer;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    std::string message = std::string(COMMAND_START) + "{\"cmd\":\"" + command +
                          "\",\"version\":" + KITTY_VERSION +
                          (answer_wanted ? "" : ",\"no_response\":true") +
                          ",\"payload\":" + payload + "}" + COMMAND_END;
    if (send(fd, message.data(), message.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(message.size()) &&
        answer_wanted) {
      char buf[65536];
      pollfd p = {fd, POLLIN, 0};
      while (answer.find(COMMAND_END) == std::string::npos && poll(&p, 1, ANSWER_TIMEOUT_MS) > 0) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        answer.append(buf, static_cast<size_t>(n));
      }
    }
  }
  close(fd);
  size_t data = answer.find("\"data\":");
  if (data == std::string::npos) return "";
  size_t quote = answer.find('"', data + 7);
  return quote == std::string::npos ? "" : json_string_at(answer, quote);
}

std::string on_display(const KittySession& s) {
  return "env DISPLAY=" + s.xvfb.display + " ";
}

std::string xdotool(const KittySession& s) {
  return on_display(s) + "xdotool ";
}

bool have_command(const char* name) {
  return shell_output(std::string("command -v ") + name + " 2>/dev/null").size() > 0;
}

// Starts a command in the background with its output in a log; answers its id.
pid_t start_background(const std::string& command, const std::string& log) {
  std::string pid = shell_output(command + " >" + shell_quote(log) + " 2>&1 & echo $!");
  return static_cast<pid_t>(std::atoi(pid.c_str()));
}

// Xvfb, then kitty with its shell; false with the reason when either fails.
bool start_once(KittySession& s, std::string* why) {
  char tmpl[] = "/tmp/memorilux-kitty-XXXXXX";
  if (!mkdtemp(tmpl)) {
    *why = "no temporary folder";
    return false;
  }
  s.folder = tmpl;
  s.socket = s.folder + "/kitty.sock";
  {
    std::ofstream script(s.folder + "/teclado.sh");
    script << FLAGS_SCRIPT;
  }
  chmod((s.folder + "/teclado.sh").c_str(), 0755);

  if (!xvfb_start(s.xvfb, XVFB_WIDTH, XVFB_HEIGHT, s.folder + "/xvfb.log")) {
    *why = "Xvfb did not start: " + read_file(s.folder + "/xvfb.log");
    kitty_stop(s);
    return false;
  }

  // Nothing of the user's: no configuration, cache or shell start-up files.
  std::string command =
      on_display(s) + "LIBGL_ALWAYS_SOFTWARE=1 XDG_CONFIG_HOME=" + shell_quote(s.folder) +
      " XDG_CACHE_HOME=" + shell_quote(s.folder + "/cache") +
      " LANG=C.UTF-8 LC_ALL=C.UTF-8 PS1='$ ' kitty --config NONE" +
      " -o allow_remote_control=socket-only --listen-on " + shell_quote("unix:" + s.socket) +
      " -o initial_window_width=80c -o initial_window_height=25c -o remember_window_size=no" +
      " -o window_padding_width=0 -o placement_strategy=top-left -o shell_integration=disabled" +
      " -o confirm_os_window_close=0 -o enable_audio_bell=no -o update_check_interval=0" +
      " -o linux_display_server=x11 --directory " + shell_quote(s.folder) +
      " bash --norc --noprofile";
  s.kitty = start_background(command, s.folder + "/kitty.log");
  bool shell_ready = wait_until([&] { return kitty_shows(kitty_screen(s), "$"); }, START_TIMEOUT);
  if (!shell_ready) {
    *why = "kitty did not start: " + read_file(s.folder + "/kitty.log");
    kitty_stop(s);
    return false;
  }
  s.window = shell_output(xdotool(s) + "search --pid " + std::to_string(s.kitty) + " 2>/dev/null");
  if (s.window.empty()) s.window = shell_output(xdotool(s) + "search --class kitty 2>/dev/null");
  s.window = s.window.substr(0, s.window.find('\n'));
  if (s.window.empty()) {
    *why = "kitty's window is not on the display";
    kitty_stop(s);
    return false;
  }
  // No window manager: the keyboard goes where the focus is put.
  shell_output(xdotool(s) + "windowfocus " + s.window + " mousemove --window " + s.window +
               " 100 100 2>&1");
  return true;
}

}  // namespace

// A start can fail on a machine busy enough to keep kitty from drawing its
// shell in time: once more before giving up.
bool kitty_start(KittySession& s, std::string* why) {
  for (const char* tool : {"kitty", "Xvfb", "xdotool"}) {
    if (!have_command(tool)) {
      *why = std::string(tool) + " is not installed";
      return false;
    }
  }
  return start_once(s, why) || start_once(s, why);
}

void kitty_stop(KittySession& s) {
  end_process(s.kitty);
  s.kitty = 0;
  xvfb_stop(s.xvfb);
  if (!s.folder.empty()) shell_output("rm -rf " + shell_quote(s.folder));
  s.folder.clear();
}

void kitty_run(KittySession& s, const std::string& command_line) {
  remote_command(s, "send-text", "{\"data\":" + json_string("text:" + command_line + "\r") + "}",
                 false);
}

void kitty_close_window(KittySession& s) {
  remote_command(s, "close-window", "{}", false);
}

// Running, and not a zombie left for whoever adopted it to reap.
bool kitty_process_alive(int pid) {
  return !process_ended(pid);
}

void kitty_keys(KittySession& s, const std::vector<std::string>& keys) {
  for (const auto& k : keys) {
    shell_output(xdotool(s) + "key " + shell_quote(k) + " 2>&1");
    std::this_thread::sleep_for(60ms);
  }
}

void kitty_keys_at_once(KittySession& s, const std::vector<std::string>& keys) {
  std::string names;
  for (const auto& k : keys) names += " " + shell_quote(k);
  shell_output(xdotool(s) + "key --delay 0" + names + " 2>&1");
}

bool kitty_keyboard_layout(KittySession& s, const std::string& layout) {
  return shell_output("setxkbmap -display " + s.xvfb.display + " " + shell_quote(layout) +
                      " >/dev/null 2>&1 && echo set") == "set\n";
}

std::vector<std::string> kitty_screen(KittySession& s) {
  return split_lines(remote_command(s, "get-text", "{\"extent\":\"screen\"}"));
}

bool kitty_shows(const std::vector<std::string>& screen, const std::string& text) {
  for (const auto& row : screen)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

bool kitty_wait_for(KittySession& s, const std::string& text, std::chrono::milliseconds timeout) {
  return wait_until([&] { return kitty_shows(kitty_screen(s), text); }, timeout);
}

bool kitty_wait_gone(KittySession& s, const std::string& text, std::chrono::milliseconds timeout) {
  return wait_until([&] { return !kitty_shows(kitty_screen(s), text); }, timeout);
}

int kitty_run_program(KittySession& s, const std::string& arguments) {
  std::string pid_file = s.folder + "/pid";
  std::remove(pid_file.c_str());
  kitty_run(s, "ulimit -c 0; clear; bash -c 'echo $$ > pid; exec \"" + memorilux_binary() + "\" " +
                   arguments + "'");
  std::string pid;
  wait_until([&] {
    pid = read_file(pid_file);
    return !pid.empty() && pid.back() == '\n';
  });
  return std::atoi(pid.c_str());
}

bool kitty_shell_after(KittySession& s, KittyAfter* after) {
  std::string tag = std::to_string(++s.answers);
  // The status first, in a command line of its own: bash drops the rest of a
  // line whose program ended by Ctrl-C.
  kitty_run(s, "echo estado" + tag + "=$?");
  kitty_run(s, "./teclado.sh " + tag);
  std::string prefix = "teclado " + tag + " ";
  return wait_until([&] {
    bool status = false, flags = false;
    for (const auto& row : kitty_screen(s)) {
      std::string status_tag = "estado" + tag + "=";
      if (row.rfind(status_tag, 0) == 0) {
        after->status = std::atoi(row.c_str() + status_tag.size());
        status = true;
      }
      if (row.rfind(prefix, 0) == 0) {
        char main[16] = {0}, alternate[16] = {0};
        if (std::sscanf(row.c_str() + prefix.size(), "principal=%15s alternativa=%15s", main,
                        alternate) == 2) {
          after->main_flags = main[0] >= '0' && main[0] <= '9' ? std::atoi(main) : -1;
          after->alternate_flags =
              alternate[0] >= '0' && alternate[0] <= '9' ? std::atoi(alternate) : -1;
          flags = true;
        }
      }
    }
    return status && flags;
  });
}
