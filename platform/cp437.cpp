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
