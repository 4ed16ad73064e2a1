// The toolkit's globals.
#pragma once

#include <cstdint>

#include "platform/key_codes.h"

struct ToolkitState {
  uint16_t saved_video_mode;  // the video mode in use when the screen was opened
  bool sound_enabled;         // off at start
  KeyCode last_key;           // the most recent key read, 0 before the first
  // Tone time refused keys have taken and time passing has not yet paid
  // back, and the clock (ticks since midnight) when that was last counted.
  uint32_t reject_tone_owed_ms = 0;
  uint32_t reject_tone_counted_at = 0;
};

extern ToolkitState toolkit_state;
