// The window's own icon: the menu entry's picture, drawn for 32 pixels, for
// the title bar and the task bar.
#pragma once

#include <cstdint>

struct SDL_Window;

inline constexpr int WINDOW_ICON_SIZE = 32;

// Its pixels row by row, each 0xAARRGGBB (scripts/make-icons writes them).
extern const uint32_t WINDOW_ICON_PIXELS[WINDOW_ICON_SIZE * WINDOW_ICON_SIZE];

// Gives the window that icon; under Wayland, where a window has none, SDL skips it.
void set_window_icon(SDL_Window* window);
