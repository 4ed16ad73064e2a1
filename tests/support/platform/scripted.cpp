/*
 * Installs the scripted device before each test and reads the screen model back as text and
 * colours for assertions. Screen text is in code page 437: row_utf8 converts it to UTF-8 for
 * messages, and cp437 converts an expected text the other way, reporting a test failure for what
 * it cannot convert.
 */
#include "support/platform/scripted.h"

#include "platform/cp437.h"
#include "support/common/utf8.h"

void ScriptedTest::SetUp() {
  scripted_device_install();
}

std::string row_utf8(int row, int col, int length) {
  std::string out;
  // The loop variable is unsigned so that codes from 0x80 up index the table from 128, not from a
  // negative number.
  for (unsigned char c : screen_text(row, col, length)) append_utf8(out, CP437_TO_UNICODE[c]);
  return out;
}

std::string row_trimmed(int row, int col, int length) {
  std::string s = screen_text(row, col, length);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string cp437(const std::string& utf8) {
  std::string out;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  int n = static_cast<int>(utf8.size());
  for (int i = 0; i < n;) {
    char32_t c = 0;
    int len = utf8_decode(s + i, n - i, &c);
    if (len == 0) {
      ADD_FAILURE() << "invalid UTF-8 in expected text";
      // A length of 0 would never advance i, so the text converted so far is returned.
      return out;
    }
    int b = unicode_to_cp437(c, true);
    if (b < 0) ADD_FAILURE() << "no code page 437 form in expected text";
    out += static_cast<char>(b);
    i += len;
  }
  return out;
}

int fg_at(int row, int col) {
  return attr_foreground(screen_attr(row, col));
}
int bg_at(int row, int col) {
  return attr_background(screen_attr(row, col));
}

// All four bounds are inclusive; a rectangle with bottom above top has no cells and counts as
// blank.
bool is_blank_box(int top, int left, int bottom, int right, int background) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      if (screen_char(r, c) != ' ' || attr_background(screen_attr(r, c)) != background)
        return false;
  return true;
}
