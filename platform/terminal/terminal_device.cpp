// The terminal device wires its units to one terminal: its modes
// (terminal_modes), the signals (terminal_signals), the keys (key_decoder into
// key_queue), the waits and tones every real device shares (kit_device), the
// size notice (size_notice_layout), the Caps Lock sources (caps_lock_sources),
// the keyboard enhancement protocol where the terminal has it
// (terminal_keyboard_protocol), and the output writer (terminal_output) with
// what terminfo says (terminal_caps).
#include "platform/terminal/terminal_device.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/device.h"
#include "platform/kit/clock.h"
#include "platform/kit/device_waits.h"
#include "platform/kit/key_queue.h"
#include "platform/kit/kit_device.h"
#include "platform/kit/process_end.h"
#include "platform/screen_model.h"
#include "platform/terminal/caps_lock_sources.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/size_notice_layout.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/terminal/terminal_keyboard_protocol.h"
#include "platform/terminal/terminal_modes.h"
#include "platform/terminal/terminal_output.h"
#include "platform/terminal/terminal_signals.h"

namespace {

// How long the key-waiting test waits for input before it answers no where
// Caps Lock must be polled, so a polling prompt stays idle yet follows Caps
// Lock within CAPS_LOCK_REFRESH_MS. Where nothing but input can change it, the
// test sleeps until input or a signal comes.
constexpr int KEY_POLL_WAIT_MS = 15;

// Input is read only when all one read may bring fits in the key queue;
// otherwise it waits in the terminal: nothing typed is ever dropped.
constexpr int READ_CHUNK = 256;
constexpr int READ_ROOM_NEEDED = READ_CHUNK + KEY_DECODER_MAX_OUT;

constexpr const char* MESSAGE_NOT_A_TERMINAL =
    "memorilux: necesita un terminal; la entrada y la salida estándar no pueden ser un fichero ni "
    "una tubería.";
constexpr const char* MESSAGE_BAD_TERM =
    "memorilux: no se puede usar este terminal (revisa la variable TERM).";
constexpr const char* MESSAGE_NO_CURSOR_ADDRESSING =
    "memorilux: este terminal no permite situar el cursor; hace falta otro.";
constexpr const char* MESSAGE_CANNOT_PREPARE = "memorilux: no se puede preparar el terminal.";

struct Terminal {
  bool opened;
  int in_fd, out_fd;
  bool set_up;       // keys learned and leaving bytes prepared
  bool full_screen;  // the program's screen is wanted...
  bool taken;        // ...and the terminal is in its modes (not while stopped)
  TerminalModes modes;
  TerminalCaps caps;
  GlyphTable glyphs;
  TerminalOutput out;
  int rows, cols;
  bool too_small;  // the size notice stands in for the screen
  unsigned stops;  // times the program was stopped and continued
  KeyDecoder decoder;
  KeyQueue keys;
  bool keyboard_asked;     // the terminal was asked whether it has the keyboard protocol
  bool keyboard_protocol;  // it has: its flags are pushed while the terminal is taken
  CapsLockSources caps_lock;
  const SoundCard* sound_card;  // null: the bell rings for every tone
};

Terminal tty;

// ---- showing the model --------------------------------------------------

// Reads the terminal's size; false when it can't be known.
bool read_size() {
  winsize ws{};
  if (ioctl(tty.out_fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  tty.rows = ws.ws_row;
  tty.cols = ws.ws_col;
  output_set_size(tty.out, tty.rows, tty.cols);
  return true;
}

void show_size_notice() {
  SizeNoticeLayout layout;
  size_notice_lay_out(layout, tty.rows, tty.cols);
  output_clear(tty.out);
  for (int i = 0; i < layout.count; ++i)
    output_text(tty.out, layout.rows[i].row, layout.rows[i].col, layout.rows[i].text);
  output_hide_cursor(tty.out);
}

// Sends what changed since the last time, the cursor and its shape, in one
// write before any wait.
void present() {
  if (!tty.full_screen || !tty.taken) return;
  if (!size_holds_screen(tty.rows, tty.cols)) {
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

// The keyboard protocol's flags go with the program's screen: kitty keeps a
// stack of them for each screen.
void take_terminal() {
  terminal_modes_take(tty.modes);
  output_take_screen(tty.out);
  if (tty.keyboard_protocol) output_bytes(tty.out, KEYBOARD_PROTOCOL_PUSH);
  tty.taken = true;
  crash_restore_screen_taken(true);
}

void ask_attributes(const char* request);
void read_due_answers();
void note_keyboard_answers();

// The shell's screen, keyboard and modes back, once the bytes are out, and
// no answer of the terminal's left for the shell to read as typed.
void give_terminal_back() {
  if (!tty.taken) return;
  if (tty.keyboard_protocol) output_bytes(tty.out, KEYBOARD_PROTOCOL_POP);
  output_leave_screen(tty.out);
  if (tty.keyboard_protocol) ask_attributes(KEYBOARD_PROTOCOL_SENTINEL);
  output_flush(tty.out);
  read_due_answers();
  crash_restore_screen_taken(false);
  terminal_modes_give_back(tty.modes);
  tty.taken = false;
  note_keyboard_answers();  // an answer read just now counts when taken again
}

// Takes the terminal again after the process was stopped (the shell may have
// changed its modes and drawn on it) or resized, and draws it all.
void take_terminal_back(bool continued) {
  if (!tty.full_screen) return;
  if (!tty.taken)
    take_terminal();
  else if (continued)
    terminal_modes_take(tty.modes);
  read_size();
  redraw_everything();
}

// ---- signals ------------------------------------------------------------

// Ends the process as the signal would have, with the terminal given back.
[[noreturn]] void end_by_signal(int sig) {
  terminal_device_close();
  end_process_by_signal(sig);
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
  int notes[32];
  int n;
  while ((n = signal_notes_take(notes, 32)) > 0) {
    for (int i = 0; i < n; ++i) {
      int sig = notes[i];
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

// ---- the keyboard protocol ------------------------------------------------

// What a crash gives back: the keyboard's flags popped first where pushed.
void prepare_crash_restore() {
  char leaving[CRASH_RESTORE_MAX];
  size_t length = 0;
  if (tty.keyboard_protocol) {
    length = std::strlen(KEYBOARD_PROTOCOL_POP);
    std::memcpy(leaving, KEYBOARD_PROTOCOL_POP, length);
  }
  length += output_leaving_bytes(tty.caps, leaving + length, sizeof leaving - length);
  crash_restore_prepare(tty.out_fd, leaving, length, tty.modes);
}

// Keys come as the protocol's reports from now on: Esc at once, Caps Lock
// with every key.
void use_keyboard_protocol() {
  tty.keyboard_protocol = true;
  key_decoder_use_protocol(tty.decoder, true);
  caps_lock_reports_on(tty.caps_lock, true);
  prepare_crash_restore();
  if (tty.taken) {
    output_bytes(tty.out, KEYBOARD_PROTOCOL_PUSH);
    output_flush(tty.out);
  }
}

// The answers come as input, whenever the terminal sends them.
void note_keyboard_answers() {
  if (tty.keyboard_asked && !tty.keyboard_protocol && tty.decoder.flags_answered)
    use_keyboard_protocol();
  if (tty.decoder.caps_lock_known) caps_lock_report(tty.caps_lock, tty.decoder.caps_lock);
}

// With the protocol, Ctrl-C, Ctrl-\ and Ctrl-Z come as keys: they are sent
// as the terminal's driver would send them, to the foreground process group,
// and noted as any signal is.
int signal_keys_out(int* codes, int n) {
  if (!tty.keyboard_protocol || !tty.modes.have) return n;
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    if (int sig = keyboard_protocol_key_signal(tty.modes.program, codes[i]))
      kill(0, sig);
    else
      codes[kept++] = codes[i];
  }
  return kept;
}

// Sends a request whose last part asks for the device attributes; the answer
// is due within KEYBOARD_PROTOCOL_ANSWER_WAIT_MS.
void ask_attributes(const char* request) {
  output_bytes(tty.out, request);
  key_decoder_expect_attributes(tty.decoder, monotonic_ms() + KEYBOARD_PROTOCOL_ANSWER_WAIT_MS);
}

// Answers not read yet would reach the shell as typed text: the start's,
// when the program ends before it ever reads a key, and after the pop, the
// reports the terminal sent before it took it (keys released just after the
// one that ends or stops the program), up to the sentinel's answer. They are
// read and dropped, a byte at a time so that what follows the last answer
// stays for the shell, until due (at once when that is past, and a signal
// cuts the wait short); a terminal whose answer doesn't come by then is not
// waited for again.
void read_due_answers() {
  int out[KEY_DECODER_MAX_OUT];
  while (key_decoder_answer_due(tty.decoder)) {
    uint64_t now = monotonic_ms(), due = tty.decoder.answers_due_ms;
    int left = now < due ? static_cast<int>(due - now) : 0;
    pollfd p = {tty.in_fd, POLLIN, 0};
    unsigned char b = 0;
    if (poll(&p, 1, left) <= 0 || ::read(tty.in_fd, &b, 1) != 1) {
      key_decoder_forget_answers(tty.decoder);
      return;
    }
    key_decoder_feed(tty.decoder, b, monotonic_ms(), out);
  }
}

// Asks whether the terminal has the protocol; the answers are read with the
// keys, and the start doesn't wait for them.
void ask_keyboard_protocol() {
  tty.keyboard_asked = true;
  tty.decoder.flags_answered = false;
  ask_attributes(KEYBOARD_PROTOCOL_ASK);
  output_flush(tty.out);
}

// ---- input --------------------------------------------------------------

void read_input() {
  unsigned char buf[READ_CHUNK];
  ssize_t n = ::read(tty.in_fd, buf, sizeof buf);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) end_by_signal(SIGHUP);  // the terminal hung up
  uint64_t now = monotonic_ms();
  int out[KEY_DECODER_MAX_OUT];
  for (ssize_t i = 0; i < n; ++i)
    key_queue_push(tty.keys, out,
                   signal_keys_out(out, key_decoder_feed(tty.decoder, buf[i], now, out)));
  note_keyboard_answers();
}

// Waits up to timeout_ms (-1: no limit) for input or a signal, then reads
// the bytes there are into the key queue.
void pump_input(int timeout_ms) {
  int wait = key_decoder_wait_ms(tty.decoder, monotonic_ms());
  if (wait >= 0 && (timeout_ms < 0 || wait < timeout_ms)) timeout_ms = wait;
  bool room = key_queue_room(tty.keys) >= READ_ROOM_NEEDED;
  pollfd fds[2] = {{signal_notes_fd(), POLLIN, 0}, {room ? tty.in_fd : -1, POLLIN, 0}};
  int ready = poll(fds, 2, timeout_ms);
  // The signal that cut the wait short has left its note by now.
  if (ready < 0 && errno == EINTR) ready = poll(fds, 2, 0);
  if (ready > 0) {
    // After a stop the shell may have read what poll saw: read only what is
    // surely there, as a read that waits would not see signals.
    if (fds[0].revents & POLLIN)
      handle_signals();
    else if (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))
      read_input();
  }
  int out[KEY_DECODER_MAX_OUT];
  key_queue_push(tty.keys, out,
                 signal_keys_out(out, key_decoder_expire(tty.decoder, monotonic_ms(), out)));
}

// The keys the terminal description names, with the PC's codes for them
// (the keypad's Enter as it sends it in the keypad's transmit mode).
void learn_terminfo_keys() {
  static const struct {
    const char* cap;
    KeyCode code;
  } KEYS[] = {
      {"kcuu1", KEY_UP},   {"kcud1", KEY_DOWN}, {"kcub1", KEY_LEFT},     {"kcuf1", KEY_RIGHT},
      {"khome", KEY_HOME}, {"kend", KEY_END},   {"kpp", KEY_PGUP},       {"knp", KEY_PGDN},
      {"kich1", KEY_INS},  {"kdch1", KEY_DEL},  {"kf1", KEY_F1},         {"kf2", KEY_F2},
      {"kf3", KEY_F3},     {"kf4", KEY_F4},     {"kf5", KEY_F5},         {"kf6", KEY_F6},
      {"kf7", KEY_F7},     {"kf8", KEY_F8},     {"kf9", KEY_F9},         {"kf10", KEY_F10},
      {"kf11", KEY_F11},   {"kf12", KEY_F12},   {"kcbt", KEY_SHIFT_TAB}, {"kent", KEY_ENTER}};
  for (const auto& k : KEYS)
    if (const char* seq = terminfo_string(k.cap)) key_decoder_learn(tty.decoder, seq, k.code);
}

// ---- the waits ----------------------------------------------------------

bool screen_seen() {
  return !tty.too_small;
}
unsigned stops() {
  return tty.stops;
}

// Follows Caps Lock by polling only where it can change without input.
int key_poll_ms() {
  return caps_lock_needs_polling(tty.caps_lock) ? KEY_POLL_WAIT_MS : -1;
}

bool caps_lock() {
  return caps_lock_state(tty.caps_lock, monotonic_ms());
}

// ---- tones ----------------------------------------------------------------

// Rings the bell for a tone that has just started; some terminals (the Linux
// console) can give the bell the tone's pitch and length.
void ring_bell(unsigned hertz, unsigned ms) {
  if (!tty.taken) return;
  if (tty.caps.bell_tone)
    output_bytes(tty.out, terminfo_params(tty.caps.bell_tone, static_cast<int>(hertz),
                                          static_cast<int>(ms)));
  output_bytes(tty.out, tty.caps.bel ? tty.caps.bel : "\a");
  output_flush(tty.out);
}

// The bell rings where no sound card plays the tone, or while it isn't
// ready; the card's opening, if any, is part of the wait.
void sound_tone(unsigned hertz, unsigned ms) {
  if (!tty.sound_card || !tty.sound_card->tone(hertz, ms)) ring_bell(hertz, ms);
}

const KitDevice KIT = {
    {&tty.keys, present, pump_input, screen_seen, stops, monotonic_ms}, key_poll_ms, sound_tone};

// ---- full screen --------------------------------------------------------

void set_up_terminal() {
  learn_terminfo_keys();
  prepare_crash_restore();
  tty.set_up = true;
}

void enter_full_screen() {
  if (!tty.opened) return;
  if (!tty.full_screen) {
    if (!tty.set_up) set_up_terminal();
    read_size();
    take_terminal();
    tty.full_screen = true;
  }
  redraw_everything();
  if (!tty.keyboard_asked) ask_keyboard_protocol();  // once the screen is there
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

const Device TERMINAL_DEVICE = {
    enter_full_screen, leave_full_screen, kit_read_key, kit_key_waiting,         caps_lock,
    kit_tone_start,    kit_tone_stop,     kit_delay,    pc_ticks_since_midnight, service};

}  // namespace

bool terminal_device_open(const SoundCard* sound_card, const char** error_message) {
  return terminal_device_open_fds(STDIN_FILENO, STDOUT_FILENO, sound_card, error_message);
}

bool terminal_device_open_fds(int in_fd, int out_fd, const SoundCard* sound_card,
                              const char** error_message) {
  static bool close_at_exit = false;
  if (tty.opened) return true;
  if (!isatty(in_fd) || !isatty(out_fd)) {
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
  if (!signal_notes_open()) {
    terminfo_close();
    *error_message = MESSAGE_CANNOT_PREPARE;
    return false;
  }
  tty.in_fd = in_fd;
  tty.out_fd = out_fd;
  tty.sound_card = sound_card;
  tty.set_up = tty.full_screen = tty.taken = tty.too_small = false;
  tty.stops = 0;
  terminal_modes_save(tty.modes, in_fd);
  crash_restore_prepare(out_fd, nullptr, 0, tty.modes);
  terminal_caps_load(tty.caps);
  bool line_drawing = tty.caps.smacs && tty.caps.rmacs;
  glyph_table_build(tty.glyphs, line_drawing ? tty.caps.acsc : nullptr);
  tty.rows = terminfo_number("lines", SCREEN_ROWS);
  tty.cols = terminfo_number("cols", SCREEN_COLS);
  output_init(tty.out, &tty.caps, &tty.glyphs, out_fd, tty.rows, tty.cols);
  read_size();
  key_decoder_reset(tty.decoder);
  key_queue_clear(tty.keys);
  tty.keyboard_asked = tty.keyboard_protocol = false;
  // The lights of this machine's keyboards say nothing about a remote user's.
  bool remote = std::getenv("SSH_CONNECTION") || std::getenv("SSH_TTY");
  caps_lock_sources_open(tty.caps_lock, in_fd, CAPS_LOCK_LIGHTS, remote);
  tty.opened = true;
  if (!close_at_exit) std::atexit(terminal_device_close);
  close_at_exit = true;
  kit_device_bind(&KIT);
  device_install(&TERMINAL_DEVICE);
  return true;
}

void terminal_device_close() {
  if (!tty.opened) return;
  if (tty.full_screen) leave_full_screen();
  terminal_modes_give_back(tty.modes);
  crash_restore_forget();
  signal_notes_close();
  caps_lock_sources_close(tty.caps_lock);
  terminfo_close();
  tty.opened = false;
}
