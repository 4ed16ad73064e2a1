#include "platform/terminal_device.h"

#include <curses.h>
#include <errno.h>
#include <fcntl.h>
#include <glob.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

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
constexpr int MAX_CAPS_LEDS = 8;

// Keys read but not yet asked for. When it can't take what one read may give,
// input waits in the terminal instead: nothing typed is ever dropped.
constexpr int KEY_QUEUE_SIZE = 4096;
constexpr int READ_CHUNK = 256;
constexpr int READ_ROOM_NEEDED = READ_CHUNK + KEY_DECODER_MAX_OUT;

constexpr int EXIT_STATUS_CANNOT_START = 1;
constexpr int FATAL_SIGNAL_STACK_SIZE = 64 * 1024;

constexpr const char* CURSOR_SHAPE_BLOCK = "\033[2 q";    // steady block
constexpr const char* CURSOR_SHAPE_DEFAULT = "\033[0 q";  // the terminal's own
constexpr const char* LINUX_CURSOR_BLOCK = "\033[?8c";
constexpr const char* LINUX_CURSOR_DEFAULT = "\033[?0c";
constexpr const char* LINUX_BELL_DEFAULTS = "\033[10]\033[11]";

constexpr const char* MESSAGE_NOT_A_TERMINAL =
    "memorilux: necesita un terminal; la entrada y la salida estándar no pueden ser un fichero ni "
    "una tubería.";
constexpr const char* MESSAGE_BAD_TERM =
    "memorilux: no se puede usar este terminal (revisa la variable TERM).";
constexpr const char* MESSAGE_NO_CURSOR_ADDRESSING =
    "memorilux: este terminal no permite situar el cursor; hace falta otro.";
constexpr const char* MESSAGE_CANNOT_PREPARE = "memorilux: no se puede preparar el terminal.";

// Shown in place of the screen while the terminal is too small, the first
// version that fits (word-wrapped), or the last one cut.
constexpr const char* SIZE_NOTICES[] = {
    "Memorilux necesita una ventana de 80 columnas y 25 filas. Agranda la ventana para seguir.",
    "Memorilux necesita 80 columnas y 25 filas.",
    "Necesita 80x25",
};

enum class CursorLook { unknown, hidden, block, normal };

struct KeyQueue {
  int codes[KEY_QUEUE_SIZE];
  int head;
  int count;
};

struct Terminal {
  bool opened;
  bool curses_started;
  bool full_screen;
  SCREEN* screen;
  termios saved_termios;
  bool have_termios;
  bool native_glyph[256];  // the locale can show the true glyph of the byte
  int colours;             // 16, 8, or 0 for none
  bool linux_console;
  ScreenCell shown[SCREEN_ROWS][SCREEN_COLS];
  bool shown_valid;
  bool too_small;
  CursorLook shown_look;
  int shown_cursor_row, shown_cursor_col;
  KeyDecoder decoder;
  KeyQueue keys;
  int signal_pipe[2] = {-1, -1};
  int caps_leds[MAX_CAPS_LEDS];
  int caps_led_count;
  bool caps_from_console;
  uint64_t caps_checked_ms;
  bool caps_value;
  bool tone_pending;
  unsigned tone_hertz;
  // Written after endwin: a clear where there is no alternate screen, the
  // Linux console's bell put back.
  char after_leaving[64];
  // Written by the fatal-signal handler, which may not allocate.
  char restore[256];
  size_t restore_length;
};

Terminal tty;
alignas(16) char fatal_signal_stack[FATAL_SIGNAL_STACK_SIZE];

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

// Bytes of our own go straight to the terminal; ncurses has flushed its own
// by then (every doupdate, curs_set and endwin does), so nothing interleaves.
void write_str(const char* s) {
  std::fflush(stdout);
  write_all(s, std::strlen(s));
}

const char* capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? nullptr : s;
}

// Appends to a fixed buffer, cutting what doesn't fit.
void append(char* buffer, size_t size, const char* s) {
  if (!s) return;
  size_t used = std::strlen(buffer);
  std::snprintf(buffer + used, size - used, "%s", s);
}

// ---- the key queue ------------------------------------------------------

bool queue_empty() {
  return tty.keys.count == 0;
}
int queue_room() {
  return KEY_QUEUE_SIZE - tty.keys.count;
}

void queue_push(const int* codes, int n) {
  for (int i = 0; i < n && tty.keys.count < KEY_QUEUE_SIZE; ++i)
    tty.keys.codes[(tty.keys.head + tty.keys.count++) % KEY_QUEUE_SIZE] = codes[i];
}

int queue_pop() {
  int code = tty.keys.codes[tty.keys.head];
  tty.keys.head = (tty.keys.head + 1) % KEY_QUEUE_SIZE;
  --tty.keys.count;
  return code;
}

// ---- colours and glyphs -------------------------------------------------

// Every attribute has a pair of its own: pair 0 would be the terminal's
// default colours, not black.
short pair_for(int fg, int bg) {
  if (tty.colours >= 16) return static_cast<short>(1 + bg * 16 + fg);
  return static_cast<short>(bg * 8 + fg);  // black on black (0) is drawn as a blank
}

void init_colour_pairs() {
  if (!has_colors() || start_color() != OK) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 16 * 8 + 1) {
    tty.colours = 16;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        init_pair(pair_for(fg, bg), static_cast<short>(fg), static_cast<short>(bg));
  } else if (COLORS >= 8 && COLOR_PAIRS >= 8 * 8) {
    tty.colours = 8;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg)
        if (bg != 0 || fg != 0)
          init_pair(pair_for(fg, bg), static_cast<short>(fg), static_cast<short>(bg));
  }
}

// Which bytes the locale shows as themselves, one terminal column wide; the
// others go through the line-drawing set or a plain letter.
void find_native_glyphs() {
  for (int b = 0; b < 256; ++b) {
    wchar_t wc = static_cast<wchar_t>(CP437_TO_UNICODE[b]);
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    tty.native_glyph[b] =
        std::wcrtomb(bytes, wc, &state) != static_cast<size_t>(-1) && wcwidth(wc) == 1;
  }
}

chtype line_glyph_chtype(LineGlyph g) {
  switch (g) {
    case LineGlyph::ul:
      return ACS_ULCORNER;
    case LineGlyph::ur:
      return ACS_URCORNER;
    case LineGlyph::ll:
      return ACS_LLCORNER;
    case LineGlyph::lr:
      return ACS_LRCORNER;
    case LineGlyph::hline:
      return ACS_HLINE;
    case LineGlyph::vline:
      return ACS_VLINE;
    case LineGlyph::ttee:
      return ACS_TTEE;
    case LineGlyph::btee:
      return ACS_BTEE;
    case LineGlyph::ltee:
      return ACS_LTEE;
    case LineGlyph::rtee:
      return ACS_RTEE;
    case LineGlyph::plus:
      return ACS_PLUS;
    case LineGlyph::block:
      return ACS_BLOCK;
    case LineGlyph::board:
      return ACS_CKBOARD;
    case LineGlyph::uarrow:
      return ACS_UARROW;
    case LineGlyph::darrow:
      return ACS_DARROW;
    case LineGlyph::larrow:
      return ACS_LARROW;
    case LineGlyph::rarrow:
      return ACS_RARROW;
    case LineGlyph::bullet:
      return ACS_BULLET;
    case LineGlyph::degree:
      return ACS_DEGREE;
    case LineGlyph::plminus:
      return ACS_PLMINUS;
    case LineGlyph::none:
      break;
  }
  return 0;
}

// Writing the bottom-right cell makes ncurses answer ERR although the cell is
// drawn: results are not checked.
void draw_cell(int row, int col, ScreenCell cell) {
  CellColours look = cell_colours(cell.attr, tty.colours);
  unsigned char ch = look.blank ? ' ' : cell.ch;
  attr_t attrs = A_NORMAL;
  if (look.bold) attrs |= A_BOLD;
  if (look.dim) attrs |= A_DIM;
  if (look.reverse) attrs |= A_REVERSE;
  short pair = tty.colours ? pair_for(look.foreground, look.background) : 0;
  if (tty.native_glyph[ch]) {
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
  if (look == CursorLook::hidden) return;
  if (tty.linux_console)
    write_str(look == CursorLook::block ? LINUX_CURSOR_BLOCK : LINUX_CURSOR_DEFAULT);
  else
    write_str(look == CursorLook::block ? CURSOR_SHAPE_BLOCK : CURSOR_SHAPE_DEFAULT);
}

// Word-wraps a text into rows of at most width columns (a longer word is
// cut) and answers how many rows it needs; only the first max_rows are kept.
int wrap_words(const char* text, int width, char text_rows[][SCREEN_COLS + 1], int max_rows) {
  int count = 0, used = 0;
  for (const char* p = text; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    int word = static_cast<int>(std::strcspn(p, " "));
    int take = word < width ? word : width;
    if (used > 0 && used + 1 + take > width) {
      ++count;
      used = 0;
    }
    if (count < max_rows) {
      if (used > 0) text_rows[count][used++] = ' ';
      std::memcpy(text_rows[count] + used, p, take);
      text_rows[count][used + take] = '\0';
    }
    used += take;
    p += word;
  }
  return used > 0 ? count + 1 : count;
}

void show_size_notice() {
  constexpr int MAX_ROWS = SCREEN_ROWS;
  char text_rows[MAX_ROWS][SCREEN_COLS + 1];
  int width = COLS < SCREEN_COLS ? COLS : SCREEN_COLS;
  int height = LINES < MAX_ROWS ? LINES : MAX_ROWS;
  int count = 0;
  for (const char* notice : SIZE_NOTICES) {
    count = wrap_words(notice, width, text_rows, MAX_ROWS);
    if (count <= height) break;
  }
  if (count > height) count = height;
  wattrset(stdscr, A_NORMAL);
  werase(stdscr);
  int top = (LINES - count) / 2;
  for (int i = 0; i < count; ++i) {
    int length = static_cast<int>(std::strlen(text_rows[i]));
    mvwaddstr(stdscr, top + i, (COLS - length) / 2, text_rows[i]);
  }
  curs_set(0);
  tty.shown_look = CursorLook::unknown;
  wnoutrefresh(stdscr);
  doupdate();
}

bool big_enough() {
  return LINES >= SCREEN_ROWS && COLS >= SCREEN_COLS;
}

// Sends the cells that changed since the last time, the cursor and its shape.
void present() {
  if (!tty.full_screen) return;
  if (!big_enough()) {
    if (!tty.too_small) {
      tty.too_small = true;
      show_size_notice();
    }
    return;
  }
  bool changed = false;
  if (tty.too_small || !tty.shown_valid) {
    tty.too_small = false;
    tty.shown_valid = false;
    wattrset(stdscr, A_NORMAL);
    werase(stdscr);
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
  bool on_screen = m.cursor_row >= 0 && m.cursor_row < SCREEN_ROWS && m.cursor_col >= 0 &&
                   m.cursor_col < SCREEN_COLS;
  CursorLook look = cursor_is_hidden(m) || !on_screen      ? CursorLook::hidden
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
  tty.too_small = false;
  tty.shown_look = CursorLook::unknown;
  tty.shown_cursor_row = -1;
  clearok(curscr, TRUE);
  present();
}

// ---- leaving and coming back --------------------------------------------

void leave_curses_for_now() {
  write_str(tty.linux_console ? LINUX_CURSOR_DEFAULT : CURSOR_SHAPE_DEFAULT);
  endwin();
  write_str(tty.after_leaving);
  tty.shown_look = CursorLook::unknown;
}

// Takes the terminal again after the process was stopped (the shell may have
// changed its modes and drawn on it) or resized, and draws it all.
void take_terminal_back(bool continued) {
  if (!tty.full_screen) return;
  if (continued) reset_prog_mode();
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resize_term(ws.ws_row, ws.ws_col);
  redraw_everything();
}

void build_leaving_sequences() {
  bool alternate_screen = capability("smcup") != nullptr;
  tty.after_leaving[0] = '\0';
  if (!alternate_screen) {
    append(tty.after_leaving, sizeof tty.after_leaving, capability("clear"));
  }
  if (tty.linux_console) append(tty.after_leaving, sizeof tty.after_leaving, LINUX_BELL_DEFAULTS);
  tty.restore[0] = '\0';
  append(tty.restore, sizeof tty.restore, capability("sgr0"));
  append(tty.restore, sizeof tty.restore, capability("cnorm"));
  append(tty.restore, sizeof tty.restore,
         tty.linux_console ? LINUX_CURSOR_DEFAULT : CURSOR_SHAPE_DEFAULT);
  append(tty.restore, sizeof tty.restore, capability("rmcup"));
  append(tty.restore, sizeof tty.restore, tty.after_leaving);
  tty.restore_length = std::strlen(tty.restore);
}

// The key decoder needs the bytes the keys send: no flow control taking
// Ctrl-S and Ctrl-Q, no changes to carriage returns, all eight bits.
void set_input_modes() {
  termios t{};
  if (tcgetattr(STDIN_FILENO, &t) != 0) return;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ISTRIP | INLCR | IGNCR | ICRNL);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &t);
  def_prog_mode();
}

// ---- signals ------------------------------------------------------------

constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2};
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL, SIGABRT,
                                 SIGSYS,  SIGTRAP, SIGXCPU, SIGXFSZ};
constexpr int JOB_SIGNALS[] = {SIGTSTP, SIGCONT, SIGWINCH};

// Quit, job-control and resize signals only leave a note for the main loop.
void on_signal(int sig) {
  int saved = errno;
  unsigned char b = static_cast<unsigned char>(sig);
  if (tty.signal_pipe[1] >= 0) (void)!::write(tty.signal_pipe[1], &b, 1);
  errno = saved;
}

// A crash gives the terminal back with async-signal-safe calls only, then
// ends the process by the same signal.
void on_fatal_signal(int sig) {
  if (tty.full_screen) (void)!::write(STDOUT_FILENO, tty.restore, tty.restore_length);
  if (tty.have_termios) tcsetattr(STDIN_FILENO, TCSADRAIN, &tty.saved_termios);
  signal(sig, SIG_DFL);
  raise(sig);
}

void install_handler(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

void install_signal_handlers() {
  for (int s : QUIT_SIGNALS) install_handler(s, on_signal, SA_RESTART);
  for (int s : JOB_SIGNALS) install_handler(s, on_signal, SA_RESTART);
  // On a stack of its own, so that a stack overflow is handled too.
  stack_t stack{};
  stack.ss_sp = fatal_signal_stack;
  stack.ss_size = sizeof fatal_signal_stack;
  bool alternate_stack = sigaltstack(&stack, nullptr) == 0;
  for (int s : FATAL_SIGNALS) install_handler(s, on_fatal_signal, alternate_stack ? SA_ONSTACK : 0);
  signal(SIGPIPE, SIG_IGN);
}

void restore_default_signals() {
  for (int s : QUIT_SIGNALS) signal(s, SIG_DFL);
  for (int s : JOB_SIGNALS) signal(s, SIG_DFL);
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

// Stops with the terminal as the shell had it. SIGSTOP, since a SIGTSTP the
// program raises itself is discarded when its process group is orphaned.
void suspend() {
  if (tty.full_screen) leave_curses_for_now();
  kill(getpid(), SIGSTOP);
}

void handle_signals() {
  bool redraw = false, continued = false;
  unsigned char buf[32];
  ssize_t n;
  while ((n = ::read(tty.signal_pipe[0], buf, sizeof buf)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      int sig = buf[i];
      if (sig == SIGWINCH) {
        redraw = true;
      } else if (sig == SIGCONT) {
        redraw = continued = true;
      } else if (sig == SIGTSTP) {
        suspend();  // returns once continued; the note of SIGCONT is read next
        redraw = continued = true;
      } else {
        end_by_signal(sig);
      }
    }
  }
  if (redraw) take_terminal_back(continued);
}

// ---- input --------------------------------------------------------------

void read_input() {
  unsigned char buf[READ_CHUNK];
  ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) end_by_signal(SIGHUP);  // the terminal hung up
  uint64_t now = monotonic_ms();
  int out[KEY_DECODER_MAX_OUT];
  for (ssize_t i = 0; i < n; ++i) queue_push(out, key_decoder_feed(tty.decoder, buf[i], now, out));
}

// Waits up to timeout_ms (-1: no limit) for input or a signal, then reads
// the bytes there are into the key queue.
void pump_input(int timeout_ms) {
  int wait = key_decoder_wait_ms(tty.decoder, monotonic_ms());
  if (wait >= 0 && (timeout_ms < 0 || wait < timeout_ms)) timeout_ms = wait;
  bool room = queue_room() >= READ_ROOM_NEEDED;
  pollfd fds[2] = {{tty.signal_pipe[0], POLLIN, 0}, {room ? STDIN_FILENO : -1, POLLIN, 0}};
  if (poll(fds, 2, timeout_ms) > 0) {
    // After a stop the shell may have read what poll saw: read only what is
    // surely there, as a read that waits would not see signals.
    if (fds[0].revents & POLLIN)
      handle_signals();
    else if (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))
      read_input();
  }
  int out[KEY_DECODER_MAX_OUT];
  queue_push(out, key_decoder_expire(tty.decoder, monotonic_ms(), out));
}

// The keys the terminal description names, with their PC scan codes.
void learn_terminfo_keys() {
  static const struct {
    const char* cap;
    int scan;
  } KEYS[] = {{"kcuu1", 72}, {"kcud1", 80}, {"kcub1", 75}, {"kcuf1", 77}, {"khome", 71},
              {"kend", 79},  {"kpp", 73},   {"knp", 81},   {"kich1", 82}, {"kdch1", 83},
              {"kf1", 59},   {"kf2", 60},   {"kf3", 61},   {"kf4", 62},   {"kf5", 63},
              {"kf6", 64},   {"kf7", 65},   {"kf8", 66},   {"kf9", 67},   {"kf10", 68},
              {"kf11", 133}, {"kf12", 134}, {"kcbt", 15}};
  for (const auto& k : KEYS)
    if (const char* seq = capability(k.cap))
      key_decoder_learn(tty.decoder, seq, EXTENDED_KEY_BASE + k.scan);
}

// A key is handed over only while the screen can be seen; typed keys wait.
bool key_ready() {
  return !queue_empty() && !tty.too_small;
}

int read_key() {
  present();
  while (!key_ready()) pump_input(-1);
  return queue_pop();
}

// Input already there ends the short wait at once.
bool key_waiting() {
  if (key_ready()) return true;
  present();
  pump_input(KEY_POLL_WAIT_MS);
  return key_ready();
}

// ---- Caps Lock, tones, time ---------------------------------------------

void open_caps_lock_source() {
  char flags = 0;
  if (ioctl(STDIN_FILENO, KDGKBLED, &flags) == 0) {
    tty.caps_from_console = true;
    return;
  }
  // The LEDs of this machine's keyboards say nothing about a remote user's.
  if (std::getenv("SSH_CONNECTION") || std::getenv("SSH_TTY")) return;
  glob_t g{};
  if (glob("/sys/class/leds/input*::capslock/brightness", 0, nullptr, &g) == 0) {
    for (size_t i = 0; i < g.gl_pathc && tty.caps_led_count < MAX_CAPS_LEDS; ++i) {
      int fd = open(g.gl_pathv[i], O_RDONLY | O_CLOEXEC);
      if (fd >= 0) tty.caps_leds[tty.caps_led_count++] = fd;
    }
  }
  globfree(&g);
}

bool read_caps_lock() {
  if (tty.caps_from_console) {
    char flags = 0;
    return ioctl(STDIN_FILENO, KDGKBLED, &flags) == 0 ? (flags & K_CAPSLOCK) != 0 : tty.caps_value;
  }
  // Any keyboard with its light on: several can be plugged in.
  for (int i = 0; i < tty.caps_led_count; ++i) {
    char buf[8] = {0};
    if (pread(tty.caps_leds[i], buf, sizeof buf - 1, 0) > 0 && buf[0] != '0') return true;
  }
  return false;
}

bool caps_lock() {
  uint64_t now = monotonic_ms();
  if (tty.caps_checked_ms != 0 && now - tty.caps_checked_ms < CAPS_LOCK_REFRESH_MS)
    return tty.caps_value;
  tty.caps_checked_ms = now;
  tty.caps_value = read_caps_lock();
  return tty.caps_value;
}

void tone_start(unsigned hertz) {
  tty.tone_pending = true;
  tty.tone_hertz = hertz;
}

void tone_stop() {
  tty.tone_pending = false;
}

// Rings the bell for a tone that has just started; the Linux console can give
// the bell the tone's pitch and length.
void ring_bell(unsigned ms) {
  if (!tty.full_screen) return;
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
  uint64_t ms =
      (static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000u +
      static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms * 1193180u / 65536u / 1000u);
}

// ---- full screen --------------------------------------------------------

void start_curses() {
  tty.screen = newterm(nullptr, stdout, stdin);
  if (!tty.screen) {
    std::fprintf(stderr, "%s\n", MESSAGE_CANNOT_PREPARE);
    std::exit(EXIT_STATUS_CANNOT_START);
  }
  tty.curses_started = true;
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // keys are decoded from the bytes themselves
  typeahead(-1);
  leaveok(stdscr, FALSE);
  set_input_modes();
  init_colour_pairs();
  learn_terminfo_keys();
  build_leaving_sequences();
  // ncurses leaves handlers it finds in place, but put ours back in case.
  install_signal_handlers();
}

void enter_full_screen() {
  if (!tty.full_screen) {
    if (!tty.curses_started)
      start_curses();
    else
      reset_prog_mode();
    tty.full_screen = true;
  }
  redraw_everything();
}

void leave_full_screen() {
  if (!tty.full_screen) return;
  leave_curses_for_now();
  tty.full_screen = false;
  tty.too_small = false;
}

const Device TERMINAL_DEVICE = {enter_full_screen,   leave_full_screen, read_key,  key_waiting,
                                caps_lock,           tone_start,        tone_stop, delay,
                                ticks_since_midnight};

}  // namespace

bool terminal_device_open(const char** error_message) {
  if (tty.opened) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *error_message = MESSAGE_NOT_A_TERMINAL;
    return false;
  }
  std::setlocale(LC_ALL, "");  // before the terminal library looks at anything
  const char* name = std::getenv("TERM");
  int err = 0;
  if (!name || !*name || setupterm(nullptr, STDOUT_FILENO, &err) != OK) {
    *error_message = MESSAGE_BAD_TERM;
    return false;
  }
  bool addressable = capability("cup") && capability("clear");
  del_curterm(cur_term);
  if (!addressable) {
    *error_message = MESSAGE_NO_CURSOR_ADDRESSING;
    return false;
  }
  if (pipe2(tty.signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    *error_message = MESSAGE_CANNOT_PREPARE;
    return false;
  }
  tty.linux_console = std::strcmp(name, "linux") == 0 || std::strncmp(name, "linux-", 6) == 0;
  tty.have_termios = tcgetattr(STDIN_FILENO, &tty.saved_termios) == 0;
  find_native_glyphs();
  key_decoder_reset(tty.decoder);
  open_caps_lock_source();
  // Installed before the terminal library starts, which then keeps its own
  // handlers (that end the process without giving everything back) away.
  install_signal_handlers();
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
  if (tty.have_termios) tcsetattr(STDIN_FILENO, TCSADRAIN, &tty.saved_termios);
  restore_default_signals();
}
