// Text console operations on the screen model, with the PC console's rules:
// 1-based positions relative to the text window, wrapping to the window's left
// column and scrolling the window up when a write passes its bottom row.
#pragma once

#include <cstdint>

void console_set_foreground(int colour);  // 0-15; keeps the background, clears blink
void console_set_background(int colour);  // 0-7; keeps the foreground
void console_high_intensity(bool on);     // sets or clears bit 3 alone
void console_goto(int column, int row);   // 1-based in the window; outside it is ignored
void console_write_char(char c);          // every byte is a glyph, none is a control
void console_write_string(const char* s);
void console_clear_to_eol();  // blanks to the window's right column; cursor stays
void console_set_window(int left, int top, int right, int bottom);  // 1-based screen
void console_clear_window();  // blanks the window; cursor to its top-left cell
void console_write_formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
void console_normal_cursor();  // the normal underline cursor (scan lines 6-7)
uint8_t console_attribute();   // the current attribute byte
