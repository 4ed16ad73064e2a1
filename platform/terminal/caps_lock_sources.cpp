/*
 * Opening keeps either the console or the light files; each query then picks the source afresh
 * from the fields, so reports switched on outrank the lights but not a console. Polled readings
 * are cached in the struct. Opening resets the fields without closing anything, so an opened
 * struct must be closed before it is opened again.
 */
#include "platform/terminal/caps_lock_sources.h"

#include <fcntl.h>
#include <glob.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

bool console_state(int fd, bool& on) {
  char flags = 0;
  if (ioctl(fd, KDGKBLED, &flags) != 0) return false;
  on = (flags & K_CAPSLOCK) != 0;
  return true;
}

void open_lights(CapsLockSources& s, const char* pattern) {
  glob_t g{};
  if (glob(pattern, 0, nullptr, &g) == 0) {
    for (size_t i = 0; i < g.gl_pathc && s.light_count < CAPS_LOCK_MAX_LIGHTS; ++i) {
      int fd = open(g.gl_pathv[i], O_RDONLY | O_CLOEXEC);
      // A file that fails to open takes no slot, so the first light_count entries stay valid.
      if (fd >= 0) s.lights[s.light_count++] = fd;
    }
  }
  globfree(&g);
}

// Any keyboard with its light on: several can be plugged in.
bool lights_state(const CapsLockSources& s) {
  for (int i = 0; i < s.light_count; ++i) {
    char buf[8] = {0};
    // Reading at offset 0 ignores the file position, so one descriptor serves every poll; "0" is
    // off, "1" or "255" on.
    if (pread(s.lights[i], buf, sizeof buf - 1, 0) > 0 && buf[0] != '0') return true;
  }
  return false;
}

}  // namespace

void caps_lock_sources_open(CapsLockSources& s, int tty_fd, const char* lights_pattern,
                            bool remote) {
  s.console_fd = -1;
  s.reporting = false;
  s.reported = false;
  s.light_count = 0;
  s.polled = false;
  s.polled_ms = 0;
  bool on = false;
  if (tty_fd >= 0 && console_state(tty_fd, on)) {
    s.console_fd = tty_fd;
    return;
  }
  if (lights_pattern && !remote) open_lights(s, lights_pattern);
}

void caps_lock_sources_close(CapsLockSources& s) {
  for (int i = 0; i < s.light_count; ++i) close(s.lights[i]);
  s.light_count = 0;
  // The console descriptor is the caller's, so it is forgotten, not closed.
  s.console_fd = -1;
  s.reporting = false;
}

void caps_lock_reports_on(CapsLockSources& s, bool on) {
  s.reporting = on;
}

void caps_lock_report(CapsLockSources& s, bool caps_lock) {
  s.reported = caps_lock;
}

CapsLockSource caps_lock_source(const CapsLockSources& s) {
  if (s.console_fd >= 0) return CapsLockSource::console;
  if (s.reporting) return CapsLockSource::reports;
  if (s.light_count > 0) return CapsLockSource::lights;
  return CapsLockSource::none;
}

bool caps_lock_needs_polling(const CapsLockSources& s) {
  CapsLockSource source = caps_lock_source(s);
  return source == CapsLockSource::console || source == CapsLockSource::lights;
}

bool caps_lock_state(CapsLockSources& s, uint64_t now_ms) {
  CapsLockSource source = caps_lock_source(s);
  if (source == CapsLockSource::reports) return s.reported;
  if (source == CapsLockSource::none) return false;
  // Read at 100, the state is reused through 119 and read again at 120.
  if (s.polled_ms != 0 && now_ms - s.polled_ms < CAPS_LOCK_REFRESH_MS) return s.polled;
  // Stamped before the read, so a failing console also waits out the interval.
  s.polled_ms = now_ms;
  if (source == CapsLockSource::lights) {
    s.polled = lights_state(s);
  } else {
    bool on = false;
    if (console_state(s.console_fd, on)) s.polled = on;  // else the last reading stays
  }
  return s.polled;
}
