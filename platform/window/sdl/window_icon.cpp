#include "platform/window/sdl/window_icon.h"

#include <SDL.h>

void set_window_icon(SDL_Window* window) {
  // The surface only lends the constant pixels: SDL copies them for the window.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(WINDOW_ICON_PIXELS), WINDOW_ICON_SIZE, WINDOW_ICON_SIZE, 32,
      WINDOW_ICON_SIZE * sizeof(uint32_t), SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
