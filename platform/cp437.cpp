#include "platform/cp437.h"

#include <cstring>

void utf8_to_cp437_lossy(const char* in, char* out, int cap) {
  if (cap <= 0) return;
  const auto* s = reinterpret_cast<const unsigned char*>(in);
  int n = static_cast<int>(std::strlen(in));
  int o = 0;
  for (int i = 0; i < n && o < cap - 1;) {
    char32_t c = 0;
    int len = utf8_decode(s + i, n - i, &c);
    if (len == 0) {
      out[o++] = '?';
      ++i;
      continue;
    }
    int b = unicode_to_cp437(c);
    out[o++] = static_cast<char>(b < 0 ? '?' : b);
    i += len;
  }
  out[o] = '\0';
}

char cp437_ascii_fallback(unsigned char c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<char>(c);
  if (c == 0 || c == 0xFF) return ' ';
  // Accented letters of 0x80-0xA5, in code order, as their plain letters.
  static constexpr char LETTERS[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounN";
  if (c >= 0x80 && c <= 0xA5) {
    // 0x9B-0x9F are currency signs and a florin, not letters.
    if (c >= 0x9B && c <= 0x9F) return '?';
    return LETTERS[c - 0x80];
  }
  if (c == 0xE1) return 's';  // sharp s
  return '?';
}
