#include "platform/locale_text.h"

#include <langinfo.h>

#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"

namespace {

constexpr char INVALID = '?';
constexpr int MAX_CHARACTER_BYTES = MB_LEN_MAX > 8 ? MB_LEN_MAX : 8;
constexpr char32_t FIRST_PRINTABLE = 0x20, DELETE = 0x7F, FIRST_AFTER_C1 = 0xA0;
constexpr char32_t LATIN1_END = 0x100;

// Characters of the program's texts that have a better plain form than the
// letter table gives: the opening question and exclamation marks are left out
// (the closing one says it), quotes and signs become their ASCII kin.
struct StandIn {
  char32_t character;
  const char* text;
};
constexpr StandIn STAND_INS[] = {
    {0x00BF, ""},   {0x00A1, ""},    {0x00AB, "\""},  {0x00BB, "\""}, {0x00D7, "x"},
    {0x00B1, "+-"}, {0x00AA, "a"},   {0x00BA, "o"},   {0x00B7, "."},  {0x00A0, " "},
    {0x2013, "-"},  {0x2014, "-"},   {0x2018, "'"},   {0x2019, "'"},  {0x201C, "\""},
    {0x201D, "\""}, {0x2026, "..."}, {0x20AC, "EUR"}, {0x00B0, "o"},
};

bool is_control(char32_t c) {
  return c < FIRST_PRINTABLE || (c >= DELETE && c < FIRST_AFTER_C1);
}

// The plain ASCII form of a character: the stand-in above, else that of its
// code page 437 byte, else '?'.
int plain_form(char32_t c, char* out) {
  if (c < DELETE) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  for (const StandIn& s : STAND_INS) {
    if (s.character != c) continue;
    int n = static_cast<int>(std::strlen(s.text));
    std::memcpy(out, s.text, static_cast<std::size_t>(n));
    return n;
  }
  int byte = unicode_to_cp437(c);
  out[0] = byte < 0 ? INVALID : cp437_ascii_fallback(static_cast<unsigned char>(byte));
  return 1;
}

// The locale's own encoding of a character, or 0 when it has none. A single
// byte of 0x80-0x9F is refused: a terminal may take it for a control.
int locale_encode(char32_t c, char* out) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(c), &state);
  if (n == static_cast<std::size_t>(-1) || n == 0 || n > static_cast<std::size_t>(MB_LEN_MAX))
    return 0;
  auto first = static_cast<unsigned char>(bytes[0]);
  if (n == 1 && first >= 0x80 && first < FIRST_AFTER_C1) return 0;
  std::memcpy(out, bytes, n);
  return static_cast<int>(n);
}

// One character, given as its code point and its UTF-8 bytes, in the
// charset; out has room for MAX_CHARACTER_BYTES.
int encode(char32_t c, const char* utf8, int length, TextCharset charset, char* out) {
  if (c == '\n' || c == '\t') {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (is_control(c)) {
    out[0] = INVALID;
    return 1;
  }
  if (c < DELETE) return plain_form(c, out);
  switch (charset) {
    case TextCharset::utf8:
      std::memcpy(out, utf8, static_cast<std::size_t>(length));
      return length;
    case TextCharset::latin1:
      if (c < LATIN1_END) {
        out[0] = static_cast<char>(c);
        return 1;
      }
      break;
    case TextCharset::other:
      if (int n = locale_encode(c, out)) return n;
      break;
    case TextCharset::ascii:
      break;
  }
  return plain_form(c, out);
}

// Calls put(bytes, n) for each character of the UTF-8 text in the charset.
template <class Put>
void convert_each(const char* utf8, TextCharset charset, Put put) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  int n = static_cast<int>(std::strlen(utf8));
  char bytes[MAX_CHARACTER_BYTES];
  for (int i = 0; i < n;) {
    char32_t c = 0;
    int length = utf8_decode(s + i, n - i, &c);
    if (length == 0) {
      bytes[0] = INVALID;
      if (!put(bytes, 1)) return;
      ++i;
      continue;
    }
    if (!put(bytes, encode(c, utf8 + i, length, charset, bytes))) return;
    i += length;
  }
}

bool same_name(const char* a, const char* b) {
  return a && std::strcmp(a, b) == 0;
}

}  // namespace

void use_system_locale() {
  std::setlocale(LC_ALL, "");
}

TextCharset text_charset_of_locale() {
  const char* codeset = nl_langinfo(CODESET);
  if (same_name(codeset, "UTF-8")) return TextCharset::utf8;
  if (same_name(codeset, "ISO-8859-1")) return TextCharset::latin1;
  if (!codeset || !*codeset || same_name(codeset, "ANSI_X3.4-1968") ||
      same_name(codeset, "ASCII") || same_name(codeset, "US-ASCII"))
    return TextCharset::ascii;
  return TextCharset::other;
}

int text_convert(const char* utf8, TextCharset charset, char* out, int cap) {
  if (cap <= 0) return 0;
  int o = 0;
  convert_each(utf8, charset, [&](const char* bytes, int n) {
    if (o + n > cap - 1) return false;
    std::memcpy(out + o, bytes, static_cast<std::size_t>(n));
    o += n;
    return true;
  });
  out[o] = '\0';
  return o;
}

bool put_locale_text(std::FILE* stream, const char* utf8) {
  TextCharset charset = text_charset_of_locale();
  convert_each(utf8, charset, [&](const char* bytes, int n) {
    return std::fwrite(bytes, 1, static_cast<std::size_t>(n), stream) ==
           static_cast<std::size_t>(n);
  });
  return !std::ferror(stream);
}
