#include "toolkit/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// The conversion runs while compiling: lengths and bytes are checked here by
// the compiler, so a wrong table or decoder stops the build of this test.
static_assert(std::string_view("Opción no reconocida en la línea 5 del fichero Memori.cnf"_cp437)
                  .size() == 57);
static_assert(std::string_view("ENTER, s: Sí.  ESC, n: No"_cp437).size() == 25);
static_assert(std::string_view("minúscula"_cp437) == "min\xA3scula");
static_assert(std::string_view("ÑñÉé¿¡"_cp437) == "\xA5\xA4\x90\x82\xA8\xAD");
static_assert(std::string_view("╔═╗"_cp437) == "\xC9\xCD\xBB");
static_assert(std::string_view(""_cp437).empty());

// What makes the literal operator refuse a text, and so fail the build.
template <std::size_t N>
constexpr int length_of(const char (&s)[N]) {
  unsigned char bytes[N] = {};
  for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<unsigned char>(s[i]);
  return cp437_text_length(bytes, N - 1);
}
static_assert(length_of("línea") == 5);
static_assert(length_of("€") == -1);             // not in code page 437
static_assert(length_of("“Hola”") == -1);        // typographic quotes neither
static_assert(length_of("a\nb") == -1);          // control characters are refused
static_assert(length_of("\xC3") == -1);          // truncated sequence
static_assert(length_of("\xC0\xAF") == -1);      // overlong form of "/"
static_assert(length_of("\xED\xA0\x80") == -1);  // a surrogate
static_assert(length_of("\xA1Hola") == -1);      // a code page 437 byte is not UTF-8

TEST(Text, LiteralIsOneStoredStringPerText) {
  // Two uses of the same text share one stored string, terminated.
  const char* a = "Sí"_cp437;
  const char* b = "Sí"_cp437;
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::string(a), "S\xA1");
}
