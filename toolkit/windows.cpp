/*
 * Creates window rectangles and draws their frame and centred text through the grid and screen
 * functions. Borders are inclusive, so rows 2 to 10 leave 7 inside.
 */
#include "toolkit/windows.h"

#include <cstring>

#include "platform/colours.h"
#include "toolkit/frames.h"
#include "toolkit/screen.h"

namespace {
constexpr uint8_t WINDOW_BACKGROUND = BLACK;
constexpr uint8_t WINDOW_FOREGROUND = LIGHT_GREY;
constexpr uint8_t FRAME_BACKGROUND = BLACK;
constexpr uint8_t FRAME_FOREGROUND = RED;
}  // namespace

OwnedWindow window_new(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
  return mem_make<WindowBox>(top, bottom, left, right, WINDOW_BACKGROUND, WINDOW_FOREGROUND);
}

// The by-value parameter releases the window as the call ends.
void window_free(OwnedWindow) {}

void window_frame(const WindowBox* w, uint8_t style) {
  draw_grid(style, style, 1, static_cast<uint8_t>(w->bottom - w->top - 1), 1,
            static_cast<uint8_t>(w->right - w->left - 1), w->top, w->left, FRAME_BACKGROUND,
            FRAME_FOREGROUND);
}

void window_put_centered(const WindowBox* w, const char* text, uint8_t line) {
  set_colours(w->background, w->foreground);
  // The cast keeps the subtraction signed, so the check below can see a negative. Columns 10 to 29
  // with 5 characters give (20 - 5) / 2 = 7.
  int indent = (w->right - w->left + 1 - static_cast<int>(std::strlen(text))) / 2;
  if (indent < 0) indent = 0;  // a text wider than the window starts on its left border
  place_cursor(w->top + line, w->left + indent);
  put_text(text);
}
