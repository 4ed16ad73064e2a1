// Windows: a framed rectangle of the screen with the colours of its centred text.
#pragma once

#include <cstdint>

#include "toolkit/memory.h"

struct WindowBox {
  uint8_t top;
  uint8_t bottom;
  uint8_t left;
  uint8_t right;
  uint8_t background;
  uint8_t foreground;
};

using OwnedWindow = Owned<WindowBox>;

OwnedWindow window_new(uint8_t top, uint8_t left, uint8_t bottom,
                       uint8_t right);                      // null: no memory
void window_free(OwnedWindow window);                       // accepts null
void window_frame(const WindowBox* window, uint8_t style);  // red on black; blanks the interior
void window_put_centered(const WindowBox* window, const char* text, uint8_t line);
