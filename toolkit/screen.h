// Screen output primitives: opening and closing the screen, the cursor, clearing
// rectangles, writing text and numbers, and the title line. Rows 0-24 and
// columns 0-79 are 0-based here; the console underneath is 1-based.
#pragma once

#include <cstdint>

inline constexpr int TITLE_LINE_ROW = 0;  // the row show_title_line writes

void screen_open();
void screen_close();
void set_cursor_visible(bool visible);
void clear_box(int background, int top, int left, int bottom, int right);
void set_highlight(bool on);
void put_text(const char* text);
void put_text_max(const char* text, uint8_t max);
void put_unsigned(uint32_t value, uint16_t width);
void put_signed(int32_t value, uint16_t width);
void put_number(int16_t value, uint16_t width);
bool show_title_line(const char* name, const char* version, const char* author, const char* date);

// The console's colour choice and cursor placement, 0-based.
void set_colours(int background, int foreground);
void place_cursor(int row, int column);
