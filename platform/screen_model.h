// The in-memory 80x25 text screen: the one truth that every drawing operation
// changes and that a device shows (the terminal, the window, the page) or
// lets tests read (the scripted device).
#pragma once

#include <cstdint>
#include <string>

#include "platform/colours.h"

inline constexpr int SCREEN_ROWS = 25;
inline constexpr int SCREEN_COLS = 80;

// Attribute byte: foreground in bits 0-3 (bit 3 high intensity), background in
// bits 4-6, blink in bit 7.
inline constexpr uint8_t ATTR_FG_MASK = 0x0F;
inline constexpr uint8_t ATTR_BG_MASK = 0x70;
inline constexpr uint8_t ATTR_BLINK = 0x80;
inline constexpr uint8_t ATTR_HIGH_INTENSITY = 0x08;

inline constexpr uint8_t attr_foreground(uint8_t attr) {
  return attr & ATTR_FG_MASK;
}
inline constexpr uint8_t attr_background(uint8_t attr) {
  return (attr & ATTR_BG_MASK) >> 4;
}
inline constexpr uint8_t make_attr(int background, int foreground) {
  return static_cast<uint8_t>(((background & 7) << 4) | (foreground & 0x0F));
}
inline constexpr uint8_t ATTR_DEFAULT = make_attr(BLACK, LIGHT_GREY);

struct ScreenCell {
  uint8_t ch;    // code page 437 character
  uint8_t attr;  // attribute byte
};

// Cursor shape as the PC's start and end scan lines; bit 5 of the start line
// hides the cursor.
inline constexpr uint8_t CURSOR_HIDDEN_BIT = 0x20;
inline constexpr uint8_t CURSOR_NORMAL_START = 6;
inline constexpr uint8_t CURSOR_NORMAL_END = 7;

// The video modes the model can be in.
inline constexpr uint8_t VIDEO_MODE_TEXT_80X25 = 3;  // the program's full screen
// What the video service reports before the program sets its mode: the
// terminal's own view, which setting it again gives back.
inline constexpr uint8_t VIDEO_MODE_TERMINAL = 7;

struct ScreenModel {
  ScreenCell cells[SCREEN_ROWS][SCREEN_COLS];
  uint8_t attr;    // current attribute used by writes and clears
  int cursor_row;  // 0-based screen row
  int cursor_col;  // 0-based screen column
  int win_top;     // text window, 0-based screen rows and columns, inclusive
  int win_left;
  int win_bottom;
  int win_right;
  uint8_t cursor_start;
  uint8_t cursor_end;
  uint8_t video_mode;
};

ScreenModel& screen_model();

// Blank screen in light grey on black, full window, cursor home, normal cursor.
void screen_model_reset(ScreenModel& m);

inline bool cursor_is_hidden(const ScreenModel& m) {
  return (m.cursor_start & CURSOR_HIDDEN_BIT) != 0 || m.cursor_start > m.cursor_end;
}

// Readers for tests and diagnostics: the characters of a row (code page 437
// bytes), a slice of it, and the attribute of a cell.
std::string screen_row_text(int row);
std::string screen_text(int row, int col, int length);
uint8_t screen_attr(int row, int col);
uint8_t screen_char(int row, int col);
