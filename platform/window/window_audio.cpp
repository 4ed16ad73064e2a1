/*
 * Plays tones by queueing generated samples on an SDL device that opens on demand and that a timer
 * closes. The caller's thread and SDL's timer thread share the device and timer ids, so both touch
 * them only under the mutex, which the first tone creates along with SDL's audio and timer
 * subsystems. A failure to start SDL or open the device is remembered, and no later tone tries
 * again.
 */
#include "platform/window/window_audio.h"

#include <SDL.h>

#include <vector>

#include "platform/window/tone_wave.h"

namespace {

// Kept open this long after a tone ends, so a burst of tones opens it once.
constexpr Uint32 CLOSE_AFTER_QUIET_MS = 500;
constexpr Uint16 BUFFER_SAMPLES = 1024;

struct Audio {
  bool failed;
  SDL_mutex* lock;
  SDL_AudioDeviceID device;
  SDL_TimerID close_timer;
};

Audio audio{false, nullptr, 0, 0};

bool start_sdl_audio() {
  if (SDL_WasInit(SDL_INIT_AUDIO)) return true;
  // The program handles its own signals, terminal or window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  return SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER) == 0;
}

bool open_device() {
  SDL_AudioSpec want{};
  want.freq = TONE_SAMPLE_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = BUFFER_SAMPLES;
  // No obtained spec and no allowed changes: SDL converts from this format itself, so the samples
  // can be queued as they are.
  audio.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  return audio.device != 0;
}

// On SDL's timer thread: closes the device once its queue has played out.
Uint32 close_when_quiet(Uint32, void*) {
  SDL_LockMutex(audio.lock);
  Uint32 again = 0;
  if (audio.device != 0 && SDL_GetQueuedAudioSize(audio.device) > 0) {
    again = CLOSE_AFTER_QUIET_MS;
  } else if (audio.device != 0) {
    SDL_CloseAudioDevice(audio.device);
    audio.device = 0;
  }
  // Returning 0 ends an SDL timer, so its id is forgotten with it.
  if (again == 0) audio.close_timer = 0;
  SDL_UnlockMutex(audio.lock);
  return again;
}

}  // namespace

bool window_audio_tone(unsigned hertz, unsigned milliseconds) {
  if (audio.failed) return false;
  if (!audio.lock) {
    if (!start_sdl_audio() || !(audio.lock = SDL_CreateMutex())) {
      audio.failed = true;
      return false;
    }
  }
  std::vector<int16_t> samples(tone_sample_count(milliseconds));
  tone_fill(hertz, milliseconds, samples.data());
  SDL_LockMutex(audio.lock);
  bool ok = audio.device != 0 || open_device();
  if (ok) {
    SDL_QueueAudio(audio.device, samples.data(), static_cast<Uint32>(samples.size() * 2));
    SDL_PauseAudioDevice(audio.device, 0);
    // Each tone restarts the wait: after a 200 ms tone the timer fires 700 ms from now.
    if (audio.close_timer != 0) SDL_RemoveTimer(audio.close_timer);
    audio.close_timer =
        SDL_AddTimer(milliseconds + CLOSE_AFTER_QUIET_MS, close_when_quiet, nullptr);
  } else {
    audio.failed = true;
  }
  SDL_UnlockMutex(audio.lock);
  return ok;
}

void window_audio_close() {
  if (!audio.lock) return;
  SDL_LockMutex(audio.lock);
  if (audio.close_timer != 0) SDL_RemoveTimer(audio.close_timer);
  audio.close_timer = 0;
  if (audio.device != 0) SDL_CloseAudioDevice(audio.device);
  audio.device = 0;
  SDL_UnlockMutex(audio.lock);
}
