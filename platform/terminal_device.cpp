#include "platform/terminal_device.h"

#include <curses.h>
#include <errno.h>
#include <fcntl.h>
#include <glob.h>
#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/cp437.h"
#include "platform/device.h"
#include "platform/key_decoder.h"
#include "platform/screen_model.h"
#include "platform/terminal_glyphs.h"

namespace {

// How long a key-waiting test may wait for input before it answers no, so a
// polling prompt stays idle yet follows Caps Lock within 20 ms.
constexpr int KEY_POLL_WAIT_MS = 15;
constexpr int CAPS_LOCK_REFRESH_MS = 20;

// DOS colour numbers to ANSI ones: DOS 1 is blue and 4 red, ANSI the reverse.
constexpr short DOS_TO_ANSI[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

enum class CursorLook { unknown, hidden, block, normal };

struct Terminal {
  bool opened = false;
  bool curses_started = false;
  bool full_screen = false;
  SCREEN* screen = nullptr;
  termios saved_termios{};
  bool have_termios = false;
  bool utf8 = false;
  int colours = 0;  // 16, 8, or 0 for none
  bool linux_console = false;
  bool cursor_shapes = false;
  ScreenCell shown[SCREEN_ROWS][SCREEN_COLS]{};
  bool shown_valid = false;
  bool too_small = false;
  CursorLook shown_look = CursorLook::unknown;
  int shown_cursor_row = -1, shown_cursor_col = -1;
  KeyDecoder decoder{};
  std::deque<int> keys;
  int signal_pipe[2] = {-1, -1};
  int caps_led_fd = -1;
  bool caps_from_console = false;
  uint64_t caps_checked_ms = 0;
  bool caps_value = false;
  bool tone_pending = false;
  unsigned tone_hertz = 0;
  char restore[256]{};  // written by the fatal-signal handler: no allocation there
  size_t restore_length = 0;
};

Terminal tty;

uint64_t monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

void write_all(const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(STDOUT_FILENO, s, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    s += w;
    n -= static_cast<size_t>(w);
  }
}

void write_str(const char* s) { write_all(s, std::strlen(s)); }

const char* capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? nullptr : s;
}

// ---- colours and glyphs -------------------------------------------------

short pair_for(int fg, int bg) {
  if (tty.colours >= 16) return static_cast<short>(1 + bg * 16 + fg);
  return static_cast<short>(bg * 8 + (fg & 7));  // pair 0 (black on black) is never used
}

void init_colour_pairs() {
  if (!has_colors() || start_color() != OK) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 129) {
    tty.colours = 16;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        init_pair(pair_for(fg, bg), static_cast<short>(DOS_TO_ANSI[fg & 7] + (fg & 8)),
                  DOS_TO_ANSI[bg]);
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    tty.colours = 8;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg)
        if (bg != 0 || fg != 0) init_pair(pair_for(fg, bg), DOS_TO_ANSI[fg], DOS_TO_ANSI[bg]);
  }
}

chtype line_glyph_chtype(LineGlyph g) {
  switch (g) {
    case LineGlyph::ul: return ACS_ULCORNER;
    case LineGlyph::ur: return ACS_URCORNER;
    case LineGlyph::ll: return ACS_LLCORNER;
    case LineGlyph::lr: return ACS_LRCORNER;
    case LineGlyph::hline: return ACS_HLINE;
    case LineGlyph::vline: return ACS_VLINE;
    case LineGlyph::ttee: return ACS_TTEE;
    case LineGlyph::btee: return ACS_BTEE;
    case LineGlyph::ltee: return ACS_LTEE;
    case LineGlyph::rtee: return ACS_RTEE;
    case LineGlyph::plus: return ACS_PLUS;
    case LineGlyph::block: return ACS_BLOCK;
    case LineGlyph::board: return ACS_CKBOARD;
    case LineGlyph::uarrow: return ACS_UARROW;
    case LineGlyph::darrow: return ACS_DARROW;
    case LineGlyph::larrow: return ACS_LARROW;
    case LineGlyph::rarrow: return ACS_RARROW;
    case LineGlyph::bullet: return ACS_BULLET;
    case LineGlyph::degree: return ACS_DEGREE;
    case LineGlyph::plminus: return ACS_PLMINUS;
    case LineGlyph::none: break;
  }
  return 0;
}

void draw_cell(int row, int col, ScreenCell cell) {
  int fg = attr_foreground(cell.attr);
  int bg = attr_background(cell.attr);
  unsigned char ch = cell.ch;
  attr_t attrs = A_NORMAL;
  short pair = 0;
  if (tty.colours == 16) {
    pair = pair_for(fg, bg);
  } else if (tty.colours == 8) {
    if (fg & 8) attrs |= A_BOLD;
    if ((fg & 7) == 0 && bg == 0) {  // black on black: a blank of any colour looks the same
      fg = 7;
      ch = ' ';
      attrs = A_NORMAL;
    }
    pair = pair_for(fg, bg);
  } else {
    if (bg != 0) attrs |= A_REVERSE;
    if (fg & 8) attrs |= A_BOLD;
  }
  if (tty.utf8) {
    wchar_t text[2] = {static_cast<wchar_t>(CP437_TO_UNICODE[ch]), 0};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvwadd_wch(stdscr, row, col, &cc);
  } else {
    chtype glyph = line_glyph_chtype(cp437_line_glyph(ch));
    if (glyph == 0) glyph = static_cast<unsigned char>(cp437_ascii_fallback(ch));
    mvwaddch(stdscr, row, col, glyph | attrs | COLOR_PAIR(pair));
  }
}

// ---- showing the model --------------------------------------------------

void set_cursor_look(CursorLook look) {
  if (look == tty.shown_look) return;
  tty.shown_look = look;
  curs_set(look == CursorLook::hidden ? 0 : 1);
  if (look == CursorLook::hidden || !tty.cursor_shapes) return;
  fflush(stdout);
  if (tty.linux_console)
    write_str(look == CursorLook::block ? "\033[?8c" : "\033[?0c");
  else
    write_str(look == CursorLook::block ? "\033[2 q" : "\033[0 q");
}

void show_size_notice() {
  wattrset(stdscr, A_NORMAL);
  werase(stdscr);
  mvwaddstr(stdscr, 0, 0,
            "Memorilux necesita una ventana de 80 columnas y 25 filas. "
            "Agranda la ventana para seguir.");
  curs_set(0);
  tty.shown_look = CursorLook::unknown;
  wnoutrefresh(stdscr);
  doupdate();
}

void present() {
  if (!tty.full_screen) return;
  if (LINES < SCREEN_ROWS || COLS < SCREEN_COLS) {
    if (!tty.too_small) {
      tty.too_small = true;
      show_size_notice();
    }
    return;
  }
  bool changed = false;
  if (tty.too_small || !tty.shown_valid) {
    tty.too_small = false;
    wattrset(stdscr, A_NORMAL);
    werase(stdscr);
    tty.shown_valid = false;
    changed = true;
  }
  const ScreenModel& m = screen_model();
  for (int r = 0; r < SCREEN_ROWS; ++r)
    for (int c = 0; c < SCREEN_COLS; ++c) {
      ScreenCell cell = m.cells[r][c];
      ScreenCell& was = tty.shown[r][c];
      if (tty.shown_valid && cell.ch == was.ch && cell.attr == was.attr) continue;
      draw_cell(r, c, cell);
      was = cell;
      changed = true;
    }
  tty.shown_valid = true;
  CursorLook look = cursor_is_hidden(m)                          ? CursorLook::hidden
                    : m.cursor_start < CURSOR_NORMAL_START ? CursorLook::block
                                                                 : CursorLook::normal;
  if (look != CursorLook::hidden &&
      (m.cursor_row != tty.shown_cursor_row || m.cursor_col != tty.shown_cursor_col)) {
    tty.shown_cursor_row = m.cursor_row;
    tty.shown_cursor_col = m.cursor_col;
    changed = true;
  }
  if (look != tty.shown_look) changed = true;
  if (!changed) return;
  if (look != CursorLook::hidden) wmove(stdscr, m.cursor_row, m.cursor_col);
  wnoutrefresh(stdscr);
  doupdate();
  set_cursor_look(look);
}

void redraw_everything() {
  if (!tty.full_screen) return;
  tty.shown_valid = false;
  tty.shown_look = CursorLook::unknown;
  tty.shown_cursor_row = -1;
  clearok(curscr, TRUE);
  present();
}

// ---- signals ------------------------------------------------------------

void on_signal(int sig) {
  int saved = errno;
  unsigned char b = static_cast<unsigned char>(sig);
  if (tty.signal_pipe[1] >= 0) (void)!::write(tty.signal_pipe[1], &b, 1);
  errno = saved;
}

void on_fatal_signal(int sig) {
  if (tty.full_screen) {
    (void)!::write(STDOUT_FILENO, tty.restore, tty.restore_length);
    if (tty.have_termios) tcsetattr(STDIN_FILENO, TCSAFLUSH, &tty.saved_termios);
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

void install_handler(int sig, void (*handler)(int)) {
  struct sigaction sa{};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void install_signal_handlers() {
  for (int s : QUIT_SIGNALS) install_handler(s, on_signal);
  install_handler(SIGTSTP, on_signal);
  install_handler(SIGCONT, on_signal);
  install_handler(SIGWINCH, on_signal);
  for (int s : FATAL_SIGNALS) install_handler(s, on_fatal_signal);
  signal(SIGPIPE, SIG_IGN);
}

// Ends the process as the signal would have, with the terminal given back.
[[noreturn]] void end_by_signal(int sig) {
  terminal_device_close();
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

void leave_curses_for_now() {
  if (tty.cursor_shapes) {
    fflush(stdout);
    write_str(tty.linux_console ? "\033[?0c" : "\033[0 q");
  }
  endwin();
  if (tty.linux_console) write_str("\033[10]\033[11]\033[H\033[2J");
  tty.shown_look = CursorLook::unknown;
}

void suspend() {
  leave_curses_for_now();
  kill(getpid(), SIGSTOP);  // a Ctrl-Z raised by the program itself could be discarded
  // Continued: take the terminal again and draw it all.
  wrefresh(curscr);
  redraw_everything();
}

void resize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resize_term(ws.ws_row, ws.ws_col);
  tty.too_small = false;
  redraw_everything();
}

void drain_signals() {
  unsigned char buf[32];
  for (;;) {
    ssize_t n = ::read(tty.signal_pipe[0], buf, sizeof buf);
    if (n <= 0) return;
    for (ssize_t i = 0; i < n; ++i) {
      int sig = buf[i];
      if (sig == SIGWINCH) {
        resize();
      } else if (sig == SIGTSTP) {
        suspend();
      } else if (sig == SIGCONT) {
        redraw_everything();
      } else {
        end_by_signal(sig);
      }
    }
  }
}

// ---- input --------------------------------------------------------------

void take_codes(const int* codes, int n) {
  for (int i = 0; i < n; ++i) tty.keys.push_back(codes[i]);
}

// Waits up to timeout_ms (-1: no limit) for input or a signal, then reads
// every byte there is into the key queue.
void pump_input(int timeout_ms) {
  int wait = key_decoder_wait_ms(tty.decoder, monotonic_ms());
  if (wait >= 0 && (timeout_ms < 0 || wait < timeout_ms)) timeout_ms = wait;
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {tty.signal_pipe[0], POLLIN, 0}};
  int r = poll(fds, 2, timeout_ms);
  if (r > 0 && (fds[1].revents & POLLIN)) drain_signals();
  if (r > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    unsigned char buf[256];
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) end_by_signal(SIGHUP);
    uint64_t now = monotonic_ms();
    int out[KEY_DECODER_MAX_OUT];
    for (ssize_t i = 0; i < n; ++i) take_codes(out, key_decoder_feed(tty.decoder, buf[i], now, out));
  }
  int out[KEY_DECODER_MAX_OUT];
  take_codes(out, key_decoder_expire(tty.decoder, monotonic_ms(), out));
}

void learn_terminfo_keys() {
  static const struct {
    const char* cap;
    int code;
  } KEYS[] = {{"kcuu1", 256 + 72}, {"kcud1", 256 + 80}, {"kcub1", 256 + 75}, {"kcuf1", 256 + 77},
              {"khome", 256 + 71}, {"kend", 256 + 79},  {"kpp", 256 + 73},   {"knp", 256 + 81},
              {"kich1", 256 + 82}, {"kdch1", 256 + 83}, {"kf1", 256 + 59},   {"kf2", 256 + 60},
              {"kf3", 256 + 61},   {"kf4", 256 + 62},   {"kf5", 256 + 63},   {"kf6", 256 + 64},
              {"kf7", 256 + 65},   {"kf8", 256 + 66},   {"kf9", 256 + 67},   {"kf10", 256 + 68},
              {"kf11", 256 + 133}, {"kf12", 256 + 134}, {"kbs", 8}};
  for (const auto& k : KEYS)
    if (const char* seq = capability(k.cap)) key_decoder_learn(tty.decoder, seq, k.code);
}

int read_key() {
  present();
  while (tty.keys.empty()) pump_input(-1);
  int code = tty.keys.front();
  tty.keys.pop_front();
  return code;
}

bool key_waiting() {
  if (tty.keys.empty()) pump_input(0);
  if (!tty.keys.empty()) return true;
  present();
  pump_input(KEY_POLL_WAIT_MS);
  return !tty.keys.empty();
}

// ---- Caps Lock, tones, time ---------------------------------------------

void open_caps_lock_source() {
  char leds = 0;
  if (ioctl(STDIN_FILENO, KDGKBLED, &leds) == 0) {
    tty.caps_from_console = true;
    return;
  }
  // The LEDs of this machine's keyboards say nothing about a remote user's.
  if (std::getenv("SSH_CONNECTION") || std::getenv("SSH_TTY")) return;
  glob_t g{};
  if (glob("/sys/class/leds/input*::capslock/brightness", 0, nullptr, &g) == 0 && g.gl_pathc > 0)
    tty.caps_led_fd = open(g.gl_pathv[0], O_RDONLY | O_CLOEXEC);
  globfree(&g);
}

bool caps_lock() {
  uint64_t now = monotonic_ms();
  if (tty.caps_checked_ms != 0 && now - tty.caps_checked_ms < CAPS_LOCK_REFRESH_MS)
    return tty.caps_value;
  tty.caps_checked_ms = now;
  if (tty.caps_from_console) {
    char leds = 0;
    if (ioctl(STDIN_FILENO, KDGKBLED, &leds) == 0) tty.caps_value = (leds & K_CAPSLOCK) != 0;
  } else if (tty.caps_led_fd >= 0) {
    char buf[8] = {0};
    if (pread(tty.caps_led_fd, buf, sizeof buf - 1, 0) > 0) tty.caps_value = buf[0] != '0';
  }
  return tty.caps_value;
}

void tone_start(unsigned hertz) {
  tty.tone_pending = true;
  tty.tone_hertz = hertz;
}

void tone_stop() { tty.tone_pending = false; }

// Rings the bell for a tone that has just started; the Linux console can give
// the bell the tone's pitch and length.
void ring_bell(unsigned ms) {
  if (!tty.full_screen) return;
  fflush(stdout);
  if (tty.linux_console) {
    char seq[48];
    std::snprintf(seq, sizeof seq, "\033[10;%u]\033[11;%u]", tty.tone_hertz, ms);
    write_str(seq);
  }
  write_str("\a");
}

void delay(unsigned ms) {
  present();
  if (tty.tone_pending) {
    tty.tone_pending = false;
    ring_bell(ms);
  }
  uint64_t deadline = monotonic_ms() + ms;
  for (uint64_t now = monotonic_ms(); now < deadline; now = monotonic_ms())
    pump_input(static_cast<int>(deadline - now));
}

uint32_t ticks_since_midnight() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  uint64_t ms = (static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) *
                    1000u +
                static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms * 1193180u / 65536u / 1000u);
}

// ---- full screen --------------------------------------------------------

void build_restore_sequence() {
  std::string s;
  if (const char* c = capability("sgr0")) s += c;
  if (const char* c = capability("cnorm")) s += c;
  if (tty.cursor_shapes) s += tty.linux_console ? "\033[?0c" : "\033[0 q";
  if (const char* c = capability("rmcup")) s += c;
  if (tty.linux_console) s += "\033[10]\033[11]\033[H\033[2J";
  size_t n = s.size() < sizeof tty.restore ? s.size() : sizeof tty.restore;
  std::memcpy(tty.restore, s.data(), n);
  tty.restore_length = n;
}

void enter_full_screen() {
  if (tty.full_screen) {
    redraw_everything();
    return;
  }
  if (!tty.curses_started) {
    tty.screen = newterm(nullptr, stdout, stdin);
    if (!tty.screen) return;
    tty.curses_started = true;
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);  // keys are decoded from the bytes themselves
    typeahead(-1);
    leaveok(stdscr, FALSE);
    init_colour_pairs();
    learn_terminfo_keys();
    build_restore_sequence();
    install_signal_handlers();
  } else {
    reset_prog_mode();
  }
  tty.full_screen = true;
  redraw_everything();
}

void leave_full_screen() {
  if (!tty.full_screen) return;
  present();
  leave_curses_for_now();
  tty.full_screen = false;
}

const Device TERMINAL_DEVICE = {enter_full_screen, leave_full_screen, read_key, key_waiting,
                                caps_lock,         tone_start,        tone_stop, delay,
                                ticks_since_midnight};

}  // namespace

bool terminal_device_open(const char** error_message) {
  if (tty.opened) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *error_message =
        "memorilux: necesita un terminal; la entrada y la salida estándar no pueden ser un "
        "fichero ni una tubería.";
    return false;
  }
  std::setlocale(LC_ALL, "");
  const char* name = std::getenv("TERM");
  int err = 0;
  if (!name || !*name || setupterm(nullptr, STDOUT_FILENO, &err) != OK) {
    *error_message = "memorilux: no se puede usar este terminal (revisa la variable TERM).";
    return false;
  }
  if (!capability("cup") || !capability("clear")) {
    *error_message = "memorilux: este terminal no permite situar el cursor; hace falta otro.";
    del_curterm(cur_term);
    return false;
  }
  tty.linux_console = std::strcmp(name, "linux") == 0 || std::strncmp(name, "linux-", 6) == 0;
  tty.cursor_shapes = true;
  del_curterm(cur_term);
  tty.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (tcgetattr(STDIN_FILENO, &tty.saved_termios) == 0) tty.have_termios = true;
  if (pipe2(tty.signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    *error_message = "memorilux: no se puede preparar el terminal.";
    return false;
  }
  key_decoder_reset(tty.decoder);
  open_caps_lock_source();
  tty.opened = true;
  std::atexit(terminal_device_close);
  device_install(&TERMINAL_DEVICE);
  return true;
}

void terminal_device_close() {
  if (!tty.opened) return;
  if (tty.full_screen) leave_full_screen();
  if (tty.curses_started) {
    delscreen(tty.screen);
    tty.curses_started = false;
    tty.screen = nullptr;
  }
  if (tty.have_termios) tcsetattr(STDIN_FILENO, TCSAFLUSH, &tty.saved_termios);
  fflush(stdout);
}
