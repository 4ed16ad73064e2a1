// web_screen_picture: the window's picture of a screen the page showed, for
// the page's tests to hold its canvas against. Reads the page's screen
// readout (platform/web/pure/screen_readout.h) on standard input and writes
// the picture the window's renderer draws of it on standard output, as the
// canvas gives its pixels: R, G, B and A bytes, 720 by 400, row by row.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/vga/vga_render.h"
#include "platform/web/pure/screen_readout.h"

int main() {
  uint8_t readout[SCREEN_READOUT_BYTES];
  if (std::fread(readout, 1, sizeof readout, stdin) != sizeof readout) {
    std::fputs("web_screen_picture: the readout is cut short\n", stderr);
    return 1;
  }
  ScreenModel model;
  bool cursor_on = false;
  screen_readout_model(readout, &model, &cursor_on);
  std::vector<uint32_t> pixels(VGA_PIXELS);
  vga_render(model, cursor_on, pixels.data());
  std::vector<uint8_t> rgba;
  rgba.reserve(VGA_PIXELS * 4);
  for (uint32_t p : pixels) {
    rgba.push_back(static_cast<uint8_t>(p >> 16));
    rgba.push_back(static_cast<uint8_t>(p >> 8));
    rgba.push_back(static_cast<uint8_t>(p));
    rgba.push_back(0xFF);
  }
  return std::fwrite(rgba.data(), 1, rgba.size(), stdout) == rgba.size() ? 0 : 1;
}
