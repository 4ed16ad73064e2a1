// Where the 720x400 picture goes: the window's first size on a display, and
// the picture's place in a window of any size, centred on black.
#pragma once

// The most the picture is enlarged, however large the display.
inline constexpr int WINDOW_MAX_SCALE = 16;

// The picture's place in a window: its top left corner, its size, and the
// whole scale it is drawn at, or 0 when the window is smaller than the
// picture and it is shrunk to fit, its shape kept.
struct PicturePlace {
  int x, y, width, height;
  int scale;
};

// The largest whole scale of the picture that fits a display's usable area,
// from 1 to WINDOW_MAX_SCALE.
int window_scale_for_display(int usable_width, int usable_height);

// The largest whole scale at which the picture fits a window of width x
// height, centred; for a window smaller than the picture, the largest size
// of its shape that fits.
PicturePlace window_picture_place(int width, int height);
