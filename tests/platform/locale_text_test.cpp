/*
 * Checks the conversion of UTF-8 text to the charset of the user's locale, and its writing to a
 * stream. A table gives each text's expected form in UTF-8, Latin-1 and ASCII, and text_convert is
 * run on it once for each charset. The LocaleText tests then switch the process locale, check
 * which charset it selects and write through put_locale_text.
 */
#include "platform/locale_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct ConvertCase {
  const char* name;
  // May hold invalid bytes on purpose; each charset must show them as '?'.
  const char* utf8;
  const char* in_utf8;
  const char* in_latin1;
  const char* in_ascii;
};

void PrintTo(const ConvertCase& c, std::ostream* os) {
  *os << c.name;
}

// The program's own texts and what an echoed argument may hold, in each charset.
const ConvertCase CONVERT_CASES[] = {
    {"PlainAscii", "Uso: memorilux [FICHERO]\n", "Uso: memorilux [FICHERO]\n",
     "Uso: memorilux [FICHERO]\n", "Uso: memorilux [FICHERO]\n"},
    {"AccentedVowels", "versión configuración más", "versión configuración más",
     "versi\xf3n configuraci\xf3n m\xe1s", "version configuracion mas"},
    {"EnyeAndDiaeresis", "Año Ñu pingüino", "Año Ñu pingüino", "A\xf1o \xd1u ping\xfcino",
     "Ano Nu pinguino"},
    {"OpeningMarksDroppedInAscii", "¿Quieres? ¡Ya!", "¿Quieres? ¡Ya!", "\xbfQuieres? \xa1Ya!",
     "Quieres? Ya!"},
    {"AngleQuotes", "«--»", "«--»", "\xab--\xbb", "\"--\""},
    {"SignsOfTheHelp", "80×25 ±1", "80×25 ±1",
     "80\xd7"
     "25 \xb1"
     "1",
     "80x25 +-1"},
    {"OrdinalsAndDegree", "1.ª 2.º 3°", "1.ª 2.º 3°", "1.\xaa 2.\xba 3\xb0", "1.a 2.o 3o"},
    {"OutsideLatin1", "€ — …", "€ — …", "EUR - ...", "EUR - ..."},
    {"NoPlainForm", "─☺", "─☺", "??", "??"},
    {"InvalidBytes",
     "a\xff"
     "b\xc3",
     "a?b?", "a?b?", "a?b?"},
    {"ControlsButNewlineAndTab", "a\x1b[2J\x07\tb\n\xc2\x9b", "a?[2J?\tb\n?", "a?[2J?\tb\n?",
     "a?[2J?\tb\n?"},
    {"Empty", "", "", "", ""},
};

class Convert : public ::testing::TestWithParam<ConvertCase> {};

std::string converted(const char* utf8, TextCharset charset) {
  char out[256];
  int n = text_convert(utf8, charset, out, sizeof out);
  // The returned length must equal the text's length up to its terminator, which also shows that a
  // terminator was written.
  EXPECT_EQ(n, static_cast<int>(std::string(out).size()));
  return std::string(out, static_cast<std::size_t>(n));
}

TEST_P(Convert, IntoEachCharset) {
  const ConvertCase& c = GetParam();
  EXPECT_EQ(converted(c.utf8, TextCharset::utf8), c.in_utf8);
  EXPECT_EQ(converted(c.utf8, TextCharset::latin1), c.in_latin1);
  std::string ascii = converted(c.utf8, TextCharset::ascii);
  EXPECT_EQ(ascii, c.in_ascii);
  // The bytes are taken as unsigned because a signed char of 0x80 or more would be negative and
  // pass the test.
  for (unsigned char b : ascii) EXPECT_LT(b, 0x80) << ascii;
}

// The case names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Texts, Convert, ::testing::ValuesIn(CONVERT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConvertTest, CutAtWholeCharactersWhereTheBufferEnds) {
  char out[5];
  // "añ" takes 3 bytes. The second ñ would bring it to 5 and leave no room for the terminator, so
  // it is dropped whole.
  EXPECT_EQ(text_convert("aññ", TextCharset::utf8, out, sizeof out), 3);
  EXPECT_STREQ(out, "añ");
  EXPECT_EQ(text_convert("abcdef", TextCharset::ascii, out, sizeof out), 4);
  EXPECT_STREQ(out, "abcd");
  EXPECT_EQ(text_convert("abc", TextCharset::ascii, out, 0), 0);
}

// The locale chooses the charset; restores the test's own locale after.
class LocaleText : public ::testing::Test {
 protected:
  // With a null locale setlocale only asks. The answer is copied because a later setlocale call
  // may overwrite its storage.
  std::string saved = std::setlocale(LC_ALL, nullptr);
  void TearDown() override { std::setlocale(LC_ALL, saved.c_str()); }

  std::string written(const char* utf8) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    EXPECT_TRUE(put_locale_text(stream, utf8));
    // Closing the stream brings buffer and size up to date, so they are read only after it. The
    // buffer then belongs to the caller, who must free it.
    std::fclose(stream);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
  }
};

TEST_F(LocaleText, TheLocaleChoosesTheCharset) {
  ASSERT_TRUE(std::setlocale(LC_ALL, "C"));
  EXPECT_EQ(text_charset_of_locale(), TextCharset::ascii);
  // ASCII has no opening question mark, so it is dropped, and ó becomes a plain o.
  EXPECT_EQ(written("¿Versión?\n"), "Version?\n");
  ASSERT_TRUE(std::setlocale(LC_ALL, "POSIX"));
  EXPECT_EQ(text_charset_of_locale(), TextCharset::ascii);
  ASSERT_TRUE(std::setlocale(LC_ALL, "C.UTF-8"));
  EXPECT_EQ(text_charset_of_locale(), TextCharset::utf8);
  EXPECT_EQ(written("¿Versión?\n"), "¿Versión?\n");
}

TEST_F(LocaleText, AFailingStreamIsReported) {
  std::FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full";
  // Without a buffer the write fails inside put_locale_text. With one, the error might not appear
  // until fclose, after the result was returned.
  std::setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_FALSE(put_locale_text(full, "texto"));
  std::fclose(full);
}

}  // namespace
