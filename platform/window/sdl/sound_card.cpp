#include "platform/window/sdl/sound_card.h"

#include <SDL.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/kit/clock.h"
#include "platform/vga/tone_wave.h"

#if defined(__SANITIZE_ADDRESS__)
#define SANITIZER_REPORTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANITIZER_REPORTS 1
#endif
#endif
#ifdef SANITIZER_REPORTS
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// Kept open this long after a tone ends, so a burst of tones opens it once.
constexpr uint64_t CLOSE_AFTER_QUIET_MS = 500;
constexpr Uint16 BUFFER_SAMPLES = 1024;

// A fault in the card's thread is the thread's own: it stays deliverable
// there, so the program's fault handling still runs.
constexpr int FAULT_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

// What the caller and the card's thread share, under card_lock, which
// neither holds across a call into SDL. Plain pthread objects, statically
// initialised: nothing destroys them at the process's end, while the thread
// may still be waiting on them.
pthread_mutex_t card_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t card_wakes = PTHREAD_COND_INITIALIZER;  // the thread: a tone, or the end
pthread_cond_t tone_taken = PTHREAD_COND_INITIALIZER;  // the caller: its tone taken

struct Card {
  bool started;  // the thread runs
  bool failed;   // no card: every tone is refused at once
  bool ending;   // the program ends: nothing more is started
  bool busy;     // the thread is inside SDL...
  uint64_t busy_since;
  bool asked;  // a tone waits for the thread...
  bool taken;  // ...and the thread took it
  unsigned hertz, milliseconds;
};

Card card{};

timespec monotonic_at(uint64_t ms) {
  return timespec{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000 * 1000000)};
}

// ---- on the card's thread ---------------------------------------------

// Around each call into SDL, with card_lock held before and after.
void enter_sdl() {
  card.busy = true;
  card.busy_since = monotonic_ms();
  pthread_mutex_unlock(&card_lock);
}

void leave_sdl() {
  pthread_mutex_lock(&card_lock);
  card.busy = false;
}

SDL_AudioDeviceID open_device() {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{};
  want.freq = TONE_SAMPLE_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = BUFFER_SAMPLES;
  return SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
}

void play(SDL_AudioDeviceID device, unsigned hertz, unsigned milliseconds) {
  std::vector<int16_t> samples(tone_sample_count(milliseconds));
  tone_fill(hertz, milliseconds, samples.data());
  SDL_QueueAudio(device, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
  SDL_PauseAudioDevice(device, 0);
}

// Opens the device for a tone asked for, plays the tones it is handed, and
// closes the device once it has been quiet for CLOSE_AFTER_QUIET_MS, or has
// stopped playing. A tone withdrawn while the device opened is not played:
// the caller gave up on it. While a call into SDL is held up in the sound
// server, the tones asked for go unplayed (the caller isn't kept waiting).
void* run_card(void*) {
  SDL_AudioDeviceID device = 0;
  uint64_t quiet_at = 0;
  Uint32 last_queued = 0;  // bytes waiting to be played at the last look
  pthread_mutex_lock(&card_lock);
  while (!card.ending && !card.failed) {
    if (card.asked && device == 0) {
      enter_sdl();
      device = open_device();
      leave_sdl();
      card.failed = device == 0;
      quiet_at = monotonic_ms() + CLOSE_AFTER_QUIET_MS;  // even if its tone was withdrawn
    } else if (card.asked) {
      unsigned hertz = card.hertz, milliseconds = card.milliseconds;
      card.asked = false;
      card.taken = true;
      pthread_cond_broadcast(&tone_taken);
      enter_sdl();
      play(device, hertz, milliseconds);
      leave_sdl();
      quiet_at = monotonic_ms() + milliseconds + CLOSE_AFTER_QUIET_MS;
    } else if (device != 0 && monotonic_ms() >= quiet_at) {
      // Still playing: looked at again later, unless nothing was played
      // since the last look (a server that stopped taking samples).
      enter_sdl();
      Uint32 queued = SDL_GetQueuedAudioSize(device);
      bool playing = queued > 0 && queued != last_queued;
      if (!playing) SDL_CloseAudioDevice(device);
      leave_sdl();
      last_queued = playing ? queued : 0;
      if (playing)
        quiet_at = monotonic_ms() + CLOSE_AFTER_QUIET_MS;
      else
        device = 0;
    } else if (device != 0) {
      timespec at = monotonic_at(quiet_at);
      pthread_cond_clockwait(&card_wakes, &card_lock, CLOCK_MONOTONIC, &at);
    } else {
      pthread_cond_wait(&card_wakes, &card_lock);
    }
  }
  pthread_cond_broadcast(&tone_taken);  // a caller waiting hears of the failure
  pthread_mutex_unlock(&card_lock);
  SDL_TLSCleanup();  // what SDL keeps for this thread (its last error), not its own
  return nullptr;
}

// ---- on the caller's thread -------------------------------------------

// Audio libraries write to standard error as they please, from their own
// threads: ALSA's complaints, SDL's notes on its driver. It is the screen in
// the terminal edition and the starting terminal for the window, so from
// the card's start on it goes to /dev/null; the program itself writes
// nothing there while it plays. Sanitizers still report where it went.
void quiet_standard_error() {
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
#ifdef SANITIZER_REPORTS
  int kept = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (kept >= 0) __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(kept)));
#endif
  dup2(null, STDERR_FILENO);
  close(null);
}

// The thread takes no signal but its own faults: the program's handlers
// and waits see them all. SDL's threads, started from it, inherit that.
void start_card() {
  quiet_standard_error();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the program handles its own
  sigset_t blocked, before;
  sigfillset(&blocked);
  for (int s : FAULT_SIGNALS) sigdelset(&blocked, s);
  pthread_sigmask(SIG_SETMASK, &blocked, &before);
  pthread_t thread;
  card.started = pthread_create(&thread, nullptr, run_card, nullptr) == 0;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (card.started)
    pthread_detach(thread);
  else
    card.failed = true;
}

}  // namespace

bool sound_card_tone(unsigned hertz, unsigned milliseconds) {
  pthread_mutex_lock(&card_lock);
  if (!card.started && !card.failed && !card.ending) start_card();
  uint64_t now = monotonic_ms();
  bool held_up = card.busy && now - card.busy_since >= SOUND_CARD_OPEN_GRACE_MS;
  bool played = false;
  if (card.started && !card.failed && !card.ending && !held_up) {
    card.asked = true;
    card.taken = false;
    card.hertz = hertz;
    card.milliseconds = milliseconds;
    pthread_cond_signal(&card_wakes);
    timespec until = monotonic_at(now + std::min(milliseconds, SOUND_CARD_OPEN_GRACE_MS));
    int waited = 0;
    while (!card.taken && !card.failed && waited != ETIMEDOUT)
      waited = pthread_cond_clockwait(&tone_taken, &card_lock, CLOCK_MONOTONIC, &until);
    played = card.taken;
    card.asked = false;  // withdrawn when not taken in time
  }
  pthread_mutex_unlock(&card_lock);
  return played;
}

void sound_card_close() {
  pthread_mutex_lock(&card_lock);
  card.ending = true;
  pthread_cond_signal(&card_wakes);
  pthread_mutex_unlock(&card_lock);
}

bool sound_card_started() {
  pthread_mutex_lock(&card_lock);
  bool started = card.started;
  pthread_mutex_unlock(&card_lock);
  return started;
}
