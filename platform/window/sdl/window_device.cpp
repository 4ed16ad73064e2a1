// The window device: the screen model shown as the VGA's text mode in an SDL
// window, keys from the window system, tones through the sound card.
#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/kit/clock.h"
#include "platform/kit/device_waits.h"
#include "platform/kit/key_queue.h"
#include "platform/kit/kit_device.h"
#include "platform/kit/process_end.h"
#include "platform/vga/cursor_blink.h"
#include "platform/vga/vga_render.h"
#include "platform/vga/window_place.h"
#include "platform/window/sdl/sound_card.h"
#include "platform/window/sdl/window_icon.h"
#include "platform/window/sdl/window_keys.h"
#include "platform/window/window_module.h"

namespace {

constexpr const char* WINDOW_TITLE = "Memorilux";
// Why no window opens.
constexpr const char* MESSAGE_NO_X_DESKTOP =
    "memorilux: no se puede abrir la ventana: el escritorio gráfico no responde (revisa DISPLAY).";
constexpr const char* MESSAGE_NO_WAYLAND_DESKTOP =
    "memorilux: no se puede abrir la ventana: el escritorio gráfico no responde (revisa "
    "WAYLAND_DISPLAY).";
constexpr const char* MESSAGE_WINDOW_REFUSED =
    "memorilux: no se puede abrir la ventana: el escritorio gráfico no deja crearla.";
constexpr const char* MESSAGE_NO_MEMORY = "memorilux: no se puede abrir la ventana: falta memoria.";
constexpr const char* MESSAGE_NO_RESOURCES =
    "memorilux: no se puede abrir la ventana: el sistema no da los recursos que necesita.";

// How long a key-waiting test waits for an event before it answers no: until
// one comes. Every key, Caps Lock included, and every focus change is an
// event that ends the wait at once (SDL learns Caps Lock's state from no
// other), so a polling prompt follows Caps Lock at once and wakes only for
// the cursor's blink.
constexpr int KEY_POLL_WAIT_MS = -1;

constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// How long the signal thread waits before it tries again to post its event
// to SDL's event queue when it is full: a signal is never lost to a flood.
constexpr Uint32 QUIT_EVENT_RETRY_MS = 10;

struct Window {
  ScreenModel* model;
  SDL_Window* window;
  std::unique_ptr<uint32_t[]> pixels;
  SDL_Surface* picture;  // over pixels, to be blitted onto the window's surface
  VgaShown shown;        // what the picture shows now
  bool stale;            // the window must be drawn again whatever the model says
  Uint32 blink_epoch;
  Uint32 quit_event;  // the event that a quit signal turns into
  volatile sig_atomic_t quit_signal;
  KeyQueue keys;
  WindowKeyboard keyboard;
  void (*leaving)();  // what the program does when it is left: run before the window ends it
};

Window win;

// ---- signals ------------------------------------------------------------

// The quit signals are blocked in every thread and taken by one that waits
// for them (at no cost) and wakes the event loop with a quit event.
void* wait_for_quit_signal(void*) {
  sigset_t set;
  sigemptyset(&set);
  for (int s : QUIT_SIGNALS) sigaddset(&set, s);
  int sig = 0;
  if (sigwait(&set, &sig) != 0) return nullptr;
  win.quit_signal = sig;
  SDL_Event event{};
  event.type = win.quit_event;
  while (SDL_PushEvent(&event) < 0 && SDL_WasInit(SDL_INIT_EVENTS) != 0)
    SDL_Delay(QUIT_EVENT_RETRY_MS);
  return nullptr;
}

void block_quit_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : QUIT_SIGNALS) sigaddset(&set, s);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// Once the window is closed, or being left, a quit signal ends the process
// at once by its default action: nothing is there to wake any more, and what
// is still done (the summary line, which may wait a moment for the record)
// must not keep it waiting.
void unblock_quit_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : QUIT_SIGNALS) sigaddset(&set, s);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool start_signal_thread() {
  pthread_t thread;
  if (pthread_create(&thread, nullptr, wait_for_quit_signal, nullptr) != 0) return false;
  pthread_detach(thread);
  return true;
}

void close_window();

// Ends the process as the signal would have, with the window closed.
[[noreturn]] void end_by_signal(int sig) {
  close_window();
  end_process_by_signal(sig);
}

// ---- drawing ------------------------------------------------------------

bool cursor_blinks() {
  return !cursor_is_hidden(*win.model);
}

// Milliseconds since the cursor began to blink (SDL's ticks wrap after 49 days).
uint64_t blink_elapsed(Uint32 now) {
  return static_cast<Uint32>(now - win.blink_epoch);
}

// Draws the window when the model or the cursor's phase changed since it was
// last drawn: what it shows is what the program drew before it waits. Only
// the cells that changed are drawn and copied to the window, so a blink
// costs one cell.
void present() {
  Uint32 now = SDL_GetTicks();
  bool cursor_on = cursor_blinks() && cursor_blink_shown(blink_elapsed(now));
  VgaRect changed[VGA_MAX_RECTS];
  int count = vga_render_changes(win.shown, *win.model, cursor_on, win.pixels.get(), changed);
  if (!win.stale && count == 0) return;
  SDL_Surface* surface = SDL_GetWindowSurface(win.window);
  if (!surface) return;
  PicturePlace fit = window_picture_place(surface->w, surface->h);
  if (win.stale || fit.scale == 0) {
    SDL_Rect place{fit.x, fit.y, fit.width, fit.height};
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_BlitScaled(win.picture, nullptr, surface, &place);
    SDL_UpdateWindowSurface(win.window);
  } else {
    int scale = fit.scale;
    SDL_Rect target[VGA_MAX_RECTS];
    for (int i = 0; i < count; ++i) {
      SDL_Rect source{changed[i].x, changed[i].y, changed[i].width, changed[i].height};
      target[i] = SDL_Rect{fit.x + source.x * scale, fit.y + source.y * scale, source.w * scale,
                           source.h * scale};
      SDL_BlitScaled(win.picture, &source, surface, &target[i]);
    }
    SDL_UpdateWindowSurfaceRects(win.window, target, count);
  }
  win.stale = false;
}

void toggle_full_screen() {
  bool full = (SDL_GetWindowFlags(win.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(win.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  win.stale = true;
}

// ---- events -------------------------------------------------------------

// The window closed by the desktop ends the program at once, with status 0,
// once the program has done what it does when it is left (its summary line).
// The display's own teardown is left to the process's end: closing the
// connection can report an error on a request to the window just gone
// (a wake-up SDL sent it), which Xlib answers by exiting with status 1.
[[noreturn]] void end_by_closing() {
  SDL_HideWindow(win.window);  // closed for the desktop at once, whatever is left to do
  sound_card_close();
  unblock_quit_signals();
  if (win.leaving) win.leaving();
  std::fflush(nullptr);
  _exit(0);
}

// Keys the queue can't hold are refused (key_queue.h): the window's events
// are handled however many keys wait, so closing, mapping and quitting always
// work.
void put_keys(const int* codes, int n) {
  key_queue_push_refusing(win.keys, codes, n);
}

void handle_event(const SDL_Event& e) {
  if (e.type == win.quit_event) end_by_signal(win.quit_signal);
  int codes[WINDOW_KEYS_MAX_CODES];
  switch (e.type) {
    case SDL_QUIT:
      end_by_closing();
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) end_by_closing();
      win.stale = true;  // exposed, resized, restored: draw it all again
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = e.key.keysym;
      if (window_is_full_screen_toggle(key.sym, key.mod)) {
        if (!e.key.repeat) toggle_full_screen();
      } else {
        put_keys(codes, window_keys_press(win.keyboard, key.sym, key.scancode, key.mod, codes));
      }
      break;
    }
    case SDL_KEYUP:
      put_keys(codes, window_keys_release(win.keyboard, e.key.keysym.sym, e.key.keysym.mod, codes));
      break;
    case SDL_TEXTINPUT:
      put_keys(codes, window_keys_text(win.keyboard, e.text.text, codes));
      break;
    default:
      break;
  }
}

// Handles the events there are, the first one given.
void handle_events(const SDL_Event& first) {
  handle_event(first);
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle_event(e);
  int codes[WINDOW_KEYS_MAX_CODES];
  put_keys(codes, window_keys_settle(win.keyboard, codes));
}

// Waits up to timeout_ms (-1: no limit) for events, waking for the cursor's
// blink, and handles the events there are, then draws what changed.
void pump(int timeout_ms) {
  present();
  Uint32 now = SDL_GetTicks();
  if (cursor_blinks()) {
    int blink = cursor_blink_ms_to_turn(blink_elapsed(now));
    if (timeout_ms < 0 || blink < timeout_ms) timeout_ms = blink;
  }
  SDL_Event e;
  if (timeout_ms < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout_ms)) handle_events(e);
  present();
}

// Only time the window can be seen counts in a delay, so a number stands for
// its whole second even if the window was minimised meanwhile.
bool shown_on_desktop() {
  return (SDL_GetWindowFlags(win.window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

// ---- the device ---------------------------------------------------------

void enter_full_screen() {
  win.stale = true;
  present();
}

void leave_full_screen() {}

// The window isn't stopped by job control: its time always counts.
unsigned no_stops() {
  return 0;
}

int key_poll_ms() {
  return KEY_POLL_WAIT_MS;
}

bool caps_lock() {
  return window_caps_lock(static_cast<uint16_t>(SDL_GetModState()));
}

// Silent where the sound card isn't ready.
void sound_tone(unsigned hertz, unsigned ms) {
  sound_card_tone(hertz, ms);
}

const KitDevice KIT = {
    {&win.keys, present, pump, shown_on_desktop, no_stops, monotonic_ms}, key_poll_ms, sound_tone};

void service() {
  SDL_Event e;
  if (SDL_PollEvent(&e)) handle_events(e);
  present();
}

const Device WINDOW_DEVICE = {
    enter_full_screen, leave_full_screen, kit_read_key, kit_key_waiting,         caps_lock,
    kit_tone_start,    kit_tone_stop,     kit_delay,    pc_ticks_since_midnight, service};

// ---- opening and closing ------------------------------------------------

// The largest whole scale of the picture that fits the display, at least 1.
int scale_for_display() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return window_scale_for_display(usable.w, usable.h);
}

// Says why in the program's words (SDL's own are English and name its
// drivers), with everything opened so far closed again.
const Device* failure(const char** error, const char* why) {
  *error = why;
  close_window();
  return nullptr;
}

bool has_value(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Only a desktop's own video driver, whatever SDL_VIDEODRIVER says: one
// that shows nothing (dummy, offscreen) or the console's would leave the
// game playing where no one sees it. Of the desktop's two, the one named
// there is taken when its display is there too.
const char* desktop_video_driver() {
  const char* named = std::getenv("SDL_VIDEODRIVER");
  bool x11 = has_value("DISPLAY"), wayland = has_value("WAYLAND_DISPLAY");
  if (named && std::strcmp(named, "wayland") == 0 && wayland) return "wayland";
  if (named && std::strcmp(named, "x11") == 0 && x11) return "x11";
  return x11 ? "x11" : "wayland";
}

const Device* open_window(ScreenModel* model, void (*leaving)(), const char** error) {
  win.model = model;
  win.leaving = leaving;
  block_quit_signals();  // before SDL starts its threads, which inherit it
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const char* driver = desktop_video_driver();
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
  // The window's own surface, drawn in memory: no graphics card is needed
  // for a text screen, and the GL drivers (tens of MiB) stay unloaded.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return failure(
        error, std::strcmp(driver, "x11") == 0 ? MESSAGE_NO_X_DESKTOP : MESSAGE_NO_WAYLAND_DESKTOP);
  win.quit_event = SDL_RegisterEvents(1);
  int scale = scale_for_display();
  win.window = SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                VGA_WIDTH * scale, VGA_HEIGHT * scale, SDL_WINDOW_RESIZABLE);
  if (!win.window) return failure(error, MESSAGE_WINDOW_REFUSED);
  set_window_icon(win.window);
  win.pixels = std::make_unique<uint32_t[]>(VGA_PIXELS);
  win.picture =
      SDL_CreateRGBSurfaceWithFormatFrom(win.pixels.get(), VGA_WIDTH, VGA_HEIGHT, 32,
                                         VGA_WIDTH * sizeof(uint32_t), SDL_PIXELFORMAT_RGB888);
  if (!win.picture) return failure(error, MESSAGE_NO_MEMORY);
  if (win.quit_event == static_cast<Uint32>(-1) || !start_signal_thread())
    return failure(error, MESSAGE_NO_RESOURCES);
  win.blink_epoch = SDL_GetTicks();
  key_queue_clear(win.keys);
  window_keys_clear(win.keyboard);
  win.shown.drawn = false;
  win.stale = true;
  kit_device_bind(&KIT);
  SDL_StartTextInput();
  return &WINDOW_DEVICE;
}

// SDL's audio, once the sound card's thread has it, is left to the process's
// end: its teardown would close the device and wait for a sound server that
// may never answer.
void close_window() {
  sound_card_close();
  if (win.picture) SDL_FreeSurface(win.picture);
  if (win.window) SDL_DestroyWindow(win.window);
  win.picture = nullptr;
  win.window = nullptr;
  if (sound_card_started())
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  else
    SDL_Quit();
  unblock_quit_signals();
}

const WindowModule MODULE = {WINDOW_MODULE_VERSION, open_window, close_window, sound_card_tone};

}  // namespace

extern "C" __attribute__((visibility("default"))) const WindowModule* memorilux_window_module() {
  return &MODULE;
}
