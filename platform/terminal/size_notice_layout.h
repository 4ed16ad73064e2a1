// The notice the terminal shows in place of the screen while it is smaller
// than the 80x25 screen, laid out apart from the bytes that draw it: the first
// of its versions whose word-wrapped rows fit the terminal (the last one cut
// when none does), centred. The texts are plain ASCII, which any terminal
// can show.
#pragma once

#include "platform/screen_model.h"

// The notice's longest version: as many rows as the screen, no wider.
inline constexpr int SIZE_NOTICE_MAX_ROWS = SCREEN_ROWS;
inline constexpr int SIZE_NOTICE_MAX_WIDTH = SCREEN_COLS;

struct SizeNoticeRow {
  int row, col;  // where its text starts, in the area
  char text[SIZE_NOTICE_MAX_WIDTH + 1];
};

struct SizeNoticeLayout {
  SizeNoticeRow rows[SIZE_NOTICE_MAX_ROWS];
  int count;
};

// Whether an area of rows x cols character cells holds the whole screen; when
// it doesn't, the notice stands in for the screen.
bool size_holds_screen(int rows, int cols);

// Lays the notice out in an area of rows x cols cells (each at least 1).
void size_notice_lay_out(SizeNoticeLayout& layout, int rows, int cols);

// Word-wraps text into rows of at most width columns (width at most
// SIZE_NOTICE_MAX_WIDTH; a longer word is cut) and answers how many rows it
// needs; only the first max_rows are kept in text_rows.
int wrap_words(const char* text, int width, char text_rows[][SIZE_NOTICE_MAX_WIDTH + 1],
               int max_rows);
