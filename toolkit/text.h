// Texts of the program are written in the source as UTF-8 and converted to
// code page 437 while compiling: "Opción"_cp437 is a const char* to the seven
// bytes of code page 437 and its terminator. A character that code page 437
// cannot hold stops the build.
#pragma once

#include <array>
#include <cstddef>

#include "platform/cp437.h"

template <std::size_t N>
struct Utf8Literal {
  unsigned char bytes[N];
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<unsigned char>(s[i]);
  }
};

// The number of code page 437 characters of a UTF-8 text of n bytes, or -1
// when it is not valid UTF-8 or holds a character code page 437 has not
// (control characters included).
constexpr int cp437_text_length(const unsigned char* s, std::size_t n) {
  int count = 0;
  for (std::size_t i = 0; i < n; ++count) {
    char32_t c = 0;
    int len = utf8_decode(s + i, static_cast<int>(n - i), &c);
    if (len == 0 || unicode_to_cp437(c) < 0) return -1;
    i += static_cast<std::size_t>(len);
  }
  return count;
}

// Called where a text can't be converted: not being constexpr, it stops the
// compiler with its name, also where exceptions are off (the page's build).
void text_is_not_utf8_or_not_in_code_page_437();

template <Utf8Literal S>
consteval std::size_t cp437_length() {
  int n = cp437_text_length(S.bytes, sizeof S.bytes - 1);
  if (n < 0) text_is_not_utf8_or_not_in_code_page_437();
  return static_cast<std::size_t>(n);
}

template <Utf8Literal S>
consteval auto cp437_convert() {
  std::array<char, cp437_length<S>() + 1> out{};
  const unsigned char* s = S.bytes;
  std::size_t o = 0;
  for (std::size_t i = 0; i + 1 < sizeof S.bytes;) {
    char32_t c = 0;
    int len = utf8_decode(s + i, static_cast<int>(sizeof S.bytes - 1 - i), &c);
    out[o++] = static_cast<char>(unicode_to_cp437(c));
    i += static_cast<std::size_t>(len);
  }
  out[o] = '\0';
  return out;
}

template <Utf8Literal S>
inline constexpr auto CP437_STORAGE = cp437_convert<S>();

template <Utf8Literal S>
constexpr const char* operator""_cp437() {
  return CP437_STORAGE<S>.data();
}
