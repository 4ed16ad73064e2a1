// What the real program writes outside the screen, in the locale's character
// set: plain ASCII under the C locale, UTF-8 under a UTF-8 one.
#include <gtest/gtest.h>

#include <string>

#include "support/tmux_session.h"

namespace {

struct Invocation {
  const char* name;
  const char* args;  // after the program, with the redirections
  const char* utf8_part;
  const char* ascii_part;
};

const Invocation INVOCATIONS[] = {
    {"Help", " --help", "la versión y termina", "la version y termina"},
    {"Version", " --version", "Licencia MIT: véase", "Licencia MIT: vease"},
    {"UnknownOption", " --año 2>&1", "opción no reconocida: «--año»",
     "opcion no reconocida: \"--ano\""},
    {"NoTerminal", " </dev/null 2>&1", "la entrada y la salida estándar",
     "la entrada y la salida estandar"},
};

std::string run_in_locale(const char* locale, const Invocation& c) {
  return shell_output(std::string("LANG=") + locale + " LC_ALL=" + locale + " " +
                      shell_quote(memorilux_binary()) + c.args);
}

TEST(LocaleEndToEnd, UnderTheCLocaleOnlyAscii) {
  for (const Invocation& c : INVOCATIONS) {
    SCOPED_TRACE(c.name);
    for (const char* locale : {"C", "POSIX"}) {
      std::string out = run_in_locale(locale, c);
      ASSERT_FALSE(out.empty());
      for (unsigned char b : out) ASSERT_LT(b, 0x80) << locale << ": " << out;
      EXPECT_NE(out.find(c.ascii_part), std::string::npos) << out;
    }
  }
}

TEST(LocaleEndToEnd, UnderAUtf8LocaleTheTrueLetters) {
  for (const Invocation& c : INVOCATIONS) {
    SCOPED_TRACE(c.name);
    std::string out = run_in_locale("C.UTF-8", c);
    EXPECT_NE(out.find(c.utf8_part), std::string::npos) << out;
  }
}

}  // namespace
