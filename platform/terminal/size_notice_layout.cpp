/*
 * Wraps each wording in turn into one local buffer and stops at the first whose row count fits, so
 * the buffer holds the version last tried. Those rows are then cut to the height, centred and
 * copied into the caller's layout.
 */
#include "platform/terminal/size_notice_layout.h"

#include <cstring>

namespace {

// The first version that fits is shown.
constexpr const char* SIZE_NOTICES[] = {
    "Memorilux necesita una ventana de 80 columnas y 25 filas. Agranda la ventana para seguir.",
    "Memorilux necesita 80 columnas y 25 filas.",
    "Necesita 80x25",
};

}  // namespace

bool size_holds_screen(int rows, int cols) {
  return rows >= SCREEN_ROWS && cols >= SCREEN_COLS;
}

int wrap_words(const char* text, int width, char text_rows[][SIZE_NOTICE_MAX_WIDTH + 1],
               int max_rows) {
  int count = 0, used = 0;
  for (const char* p = text; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    int word = static_cast<int>(std::strcspn(p, " "));
    int take = word < width ? word : width;
    // The 1 is the space before the word: at width 10, "Necesita" and "80x25" would need 8 + 1 + 5
    // = 14, so the second starts a new row.
    if (used > 0 && used + 1 + take > width) {
      ++count;
      used = 0;
    }
    // Rows past max_rows are counted but not written, so the caller can tell that the text didn't
    // fit.
    if (count < max_rows) {
      if (used > 0) text_rows[count][used++] = ' ';
      std::memcpy(text_rows[count] + used, p, take);
      text_rows[count][used + take] = '\0';
    }
    used += take;
    p += word;
  }
  return used > 0 ? count + 1 : count;
}

void size_notice_lay_out(SizeNoticeLayout& layout, int rows, int cols) {
  char text_rows[SIZE_NOTICE_MAX_ROWS][SIZE_NOTICE_MAX_WIDTH + 1];
  int width = cols < SIZE_NOTICE_MAX_WIDTH ? cols : SIZE_NOTICE_MAX_WIDTH;
  int height = rows < SIZE_NOTICE_MAX_ROWS ? rows : SIZE_NOTICE_MAX_ROWS;
  int count = 0;
  for (const char* notice : SIZE_NOTICES) {
    count = wrap_words(notice, width, text_rows, SIZE_NOTICE_MAX_ROWS);
    if (count <= height) break;
  }
  // In 1 row of 10 columns the last wording needs 2 rows; only "Necesita" stays, at row 0, column
  // 1.
  if (count > height) count = height;
  int top = (rows - count) / 2;
  layout.count = count;
  for (int i = 0; i < count; ++i) {
    SizeNoticeRow& r = layout.rows[i];
    std::strcpy(r.text, text_rows[i]);
    int length = static_cast<int>(std::strlen(r.text));
    r.row = top + i;
    r.col = (cols - length) / 2;
  }
}
