// Text written outside the screen (help, version, errors on standard error,
// the session's summary line) in the locale's character set, as the screen
// is: UTF-8 as it stands, Latin-1 as its bytes, and under the C or POSIX
// locale plain ASCII stand-ins (accents dropped, "¿" and "¡" left out).
#pragma once

#include <cstdio>

enum class TextCharset {
  utf8,
  latin1,
  other,  // another encoding of the locale, through the C library's own encoder
  ascii,
};

// Takes the user's locale from the environment (LANG, LC_ALL, LC_CTYPE...).
void use_system_locale();

// The character set of the current LC_CTYPE.
TextCharset text_charset_of_locale();

// Converts UTF-8 text into the charset into out (room for cap bytes with the
// terminator) and returns the bytes written. What the charset lacks becomes a
// plain stand-in; invalid bytes and control characters other than newline and
// tab become '?'. The text is cut where out is full.
int text_convert(const char* utf8, TextCharset charset, char* out, int cap);

// Writes UTF-8 text on a stream in the current locale's character set;
// false when the stream reports an error.
bool put_locale_text(std::FILE* stream, const char* utf8);
