/*
 * Sizes come from integer division, so a picture that fits is enlarged by whole steps and the rest
 * of the window is left as margins.
 */
#include "platform/vga/window_place.h"

#include "platform/vga/vga_render.h"

int window_scale_for_display(int usable_width, int usable_height) {
  int scale = 1;
  while (scale < WINDOW_MAX_SCALE && VGA_WIDTH * (scale + 1) <= usable_width &&
         VGA_HEIGHT * (scale + 1) <= usable_height)
    ++scale;
  return scale;
}

PicturePlace window_picture_place(int width, int height) {
  int scale = width / VGA_WIDTH < height / VGA_HEIGHT ? width / VGA_WIDTH : height / VGA_HEIGHT;
  int w = VGA_WIDTH * scale, h = VGA_HEIGHT * scale;
  if (scale < 1) {
    scale = 0;
    // In a 600x400 window, 240000 < 288000 makes the width the limit: w is 600, h is 333 and y is
    // 33.
    bool width_bound =
        static_cast<long>(width) * VGA_HEIGHT < static_cast<long>(height) * VGA_WIDTH;
    w = width_bound ? width : height * VGA_WIDTH / VGA_HEIGHT;
    h = width_bound ? width * VGA_HEIGHT / VGA_WIDTH : height;
  }
  return PicturePlace{(width - w) / 2, (height - h) / 2, w, h, scale};
}
