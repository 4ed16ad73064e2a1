#include "platform/terminal_device.h"

#include <errno.h>
#include <fcntl.h>
#include <glob.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/device.h"
#include "platform/key_decoder.h"
#include "platform/screen_model.h"
#include "platform/terminal_caps.h"
#include "platform/terminal_glyphs.h"
#include "platform/terminal_output.h"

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

constexpr int FATAL_SIGNAL_STACK_SIZE = 64 * 1024;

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

struct KeyQueue {
  int codes[KEY_QUEUE_SIZE];
  int head;
  int count;
};

struct Terminal {
  bool opened;
  bool set_up;       // program modes, keys and leaving bytes prepared
  bool full_screen;  // the program's screen is wanted...
  bool taken;        // ...and the terminal is in its modes (not while stopped)
  termios saved_termios;
  bool have_termios;
  termios program_termios;
  bool have_program_termios;
  TerminalCaps caps;
  GlyphTable glyphs;
  TerminalOutput out;
  int rows, cols;
  bool linux_console;
  bool too_small;
  unsigned stops;  // times the program was stopped and continued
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

// ---- showing the model --------------------------------------------------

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

// Reads the terminal's size; false when it can't be known.
bool read_size() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  tty.rows = ws.ws_row;
  tty.cols = ws.ws_col;
  output_set_size(tty.out, tty.rows, tty.cols);
  return true;
}

void show_size_notice() {
  constexpr int MAX_ROWS = SCREEN_ROWS;
  char text_rows[MAX_ROWS][SCREEN_COLS + 1];
  int width = tty.cols < SCREEN_COLS ? tty.cols : SCREEN_COLS;
  int height = tty.rows < MAX_ROWS ? tty.rows : MAX_ROWS;
  int count = 0;
  for (const char* notice : SIZE_NOTICES) {
    count = wrap_words(notice, width, text_rows, MAX_ROWS);
    if (count <= height) break;
  }
  if (count > height) count = height;
  output_clear(tty.out);
  int top = (tty.rows - count) / 2;
  for (int i = 0; i < count; ++i) {
    int length = static_cast<int>(std::strlen(text_rows[i]));
    output_text(tty.out, top + i, (tty.cols - length) / 2, text_rows[i]);
  }
  output_hide_cursor(tty.out);
}

bool big_enough() {
  return tty.rows >= SCREEN_ROWS && tty.cols >= SCREEN_COLS;
}

// Sends what changed since the last time, the cursor and its shape, in one
// write before any wait.
void present() {
  if (!tty.full_screen || !tty.taken) return;
  if (!big_enough()) {
    if (!tty.too_small) {
      tty.too_small = true;
      show_size_notice();
    }
  } else {
    if (tty.too_small) output_forget(tty.out);
    tty.too_small = false;
    output_screen(tty.out, screen_model());
  }
  output_flush(tty.out);
}

void redraw_everything() {
  if (!tty.full_screen) return;
  tty.too_small = false;
  output_forget(tty.out);
  present();
}

// ---- leaving and coming back --------------------------------------------

void apply_program_modes() {
  if (tty.have_program_termios) tcsetattr(STDIN_FILENO, TCSADRAIN, &tty.program_termios);
}

void take_terminal() {
  apply_program_modes();
  output_take_screen(tty.out);
  tty.taken = true;
}

// The shell's screen and modes back, once the bytes are out.
void give_terminal_back() {
  if (!tty.taken) return;
  output_leave_screen(tty.out);
  output_flush(tty.out);
  if (tty.have_termios) tcsetattr(STDIN_FILENO, TCSADRAIN, &tty.saved_termios);
  tty.taken = false;
}

// Takes the terminal again after the process was stopped (the shell may have
// changed its modes and drawn on it) or resized, and draws it all.
void take_terminal_back(bool continued) {
  if (!tty.full_screen) return;
  if (!tty.taken)
    take_terminal();
  else if (continued)
    apply_program_modes();
  read_size();
  redraw_everything();
}

void build_leaving_sequences() {
  tty.restore_length = output_leaving_bytes(tty.caps, tty.restore, sizeof tty.restore);
}

// Keys one by one without echo, Ctrl-C and Ctrl-Z still signals. The key
// decoder needs the bytes the keys send: no flow control taking Ctrl-S and
// Ctrl-Q, no changes to carriage returns, all eight bits. The output writer
// moves with carriage returns and line feeds: they must arrive as sent.
void prepare_program_modes() {
  if (!tty.have_termios) return;
  termios t = tty.saved_termios;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ISTRIP | INLCR | IGNCR | ICRNL);
  t.c_oflag &= ~static_cast<tcflag_t>(ONLCR | OCRNL | ONLRET);
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  t.c_lflag |= ISIG | NOFLSH;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tty.program_termios = t;
  tty.have_program_termios = true;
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
  if (tty.taken) (void)!::write(STDOUT_FILENO, tty.restore, tty.restore_length);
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
  give_terminal_back();
  ++tty.stops;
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
        ++tty.stops;  // stopped from outside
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
    if (const char* seq = terminfo_string(k.cap))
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
  if (!tty.taken) return;
  if (tty.linux_console) {
    char seq[48];
    std::snprintf(seq, sizeof seq, "\033[10;%u]\033[11;%u]", tty.tone_hertz, ms);
    output_bytes(tty.out, seq);
  }
  output_bytes(tty.out, tty.caps.bel ? tty.caps.bel : "\a");
  output_flush(tty.out);
}

void delay(unsigned ms) {
  present();
  if (tty.tone_pending) {
    tty.tone_pending = false;
    ring_bell(ms);
  }
  // Only time the screen can be seen counts: a stop, or a terminal too small
  // for the screen, doesn't use up the second a number is shown for.
  uint64_t left = ms;
  uint64_t last = monotonic_ms();
  while (left > 0) {
    bool seen = !tty.too_small;
    unsigned stops = tty.stops;
    pump_input(seen ? static_cast<int>(left) : -1);
    uint64_t now = monotonic_ms();
    uint64_t passed = now - last;
    last = now;
    if (seen && stops == tty.stops) left -= passed < left ? passed : left;
  }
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

void set_up_terminal() {
  prepare_program_modes();
  learn_terminfo_keys();
  build_leaving_sequences();
  tty.set_up = true;
}

void enter_full_screen() {
  if (!tty.full_screen) {
    if (!tty.set_up) set_up_terminal();
    read_size();
    take_terminal();
    tty.full_screen = true;
  }
  redraw_everything();
}

void leave_full_screen() {
  if (!tty.full_screen) return;
  give_terminal_back();
  tty.full_screen = false;
  tty.too_small = false;
}

void service() {
  present();
  handle_signals();
}

const Device TERMINAL_DEVICE = {enter_full_screen, leave_full_screen, read_key,
                                key_waiting,       caps_lock,         tone_start,
                                tone_stop,         delay,             ticks_since_midnight,
                                service};

}  // namespace

bool terminal_device_open(const char** error_message) {
  if (tty.opened) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *error_message = MESSAGE_NOT_A_TERMINAL;
    return false;
  }
  std::setlocale(LC_ALL, "");  // before the glyphs the locale can show are looked at
  const char* name = std::getenv("TERM");
  if (!name || !*name || !terminfo_open()) {
    *error_message = MESSAGE_BAD_TERM;
    return false;
  }
  if (!terminfo_string("cup") || !terminfo_string("clear")) {
    terminfo_close();
    *error_message = MESSAGE_NO_CURSOR_ADDRESSING;
    return false;
  }
  if (pipe2(tty.signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    terminfo_close();
    *error_message = MESSAGE_CANNOT_PREPARE;
    return false;
  }
  tty.linux_console = std::strcmp(name, "linux") == 0 || std::strncmp(name, "linux-", 6) == 0;
  tty.have_termios = tcgetattr(STDIN_FILENO, &tty.saved_termios) == 0;
  terminal_caps_load(tty.caps, tty.linux_console);
  bool line_drawing = tty.caps.smacs && tty.caps.rmacs;
  glyph_table_build(tty.glyphs, line_drawing ? tty.caps.acsc : nullptr);
  tty.rows = terminfo_number("lines", SCREEN_ROWS);
  tty.cols = terminfo_number("cols", SCREEN_COLS);
  output_init(tty.out, &tty.caps, &tty.glyphs, STDOUT_FILENO, tty.rows, tty.cols);
  read_size();
  key_decoder_reset(tty.decoder);
  open_caps_lock_source();
  install_signal_handlers();
  tty.opened = true;
  std::atexit(terminal_device_close);
  device_install(&TERMINAL_DEVICE);
  return true;
}

void terminal_device_close() {
  if (!tty.opened) return;
  if (tty.full_screen) leave_full_screen();
  if (tty.have_termios) tcsetattr(STDIN_FILENO, TCSADRAIN, &tty.saved_termios);
  restore_default_signals();
}
