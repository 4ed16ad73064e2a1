/*
 * Decodes UTF-8 text one character at a time into key codes, stopping at max.
 */
#include "platform/vga/typed_text.h"

#include <cstring>

#include "platform/cp437.h"
#include "platform/key_codes.h"

int typed_text_codes(const char* utf8, int* out, int max) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
  int n = static_cast<int>(std::strlen(utf8));
  int count = 0;
  for (int i = 0; i < n && count < max;) {
    char32_t c = 0;
    int length = utf8_decode(bytes + i, n - i, &c);
    int code = length > 0 ? unicode_to_cp437(c) : -1;
    out[count++] = code > 0 ? code : KEY_UNMAPPABLE;
    // Where decoding fails, one byte is skipped, so the loop still advances.
    i += length > 0 ? length : 1;
  }
  return count;
}
