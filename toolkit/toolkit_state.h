// The toolkit's globals.
#pragma once

#include <cstdint>

#include "platform/key_codes.h"

struct ToolkitState {
  uint16_t saved_video_mode;  // the video mode in use when the screen was opened
  bool sound_enabled;         // off at start
  KeyCode last_key;           // the most recent key read, 0 before the first
};

extern ToolkitState toolkit_state;
