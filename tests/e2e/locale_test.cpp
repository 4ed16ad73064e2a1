// What the real program writes outside the screen, in the locale's character
// set: plain ASCII under the C locale, UTF-8 under a UTF-8 one, the bytes of
// Latin-1 and Latin-9 under 8-bit locales (compiled for the test with
// localedef into a folder of its own, found through LOCPATH).
#include <gtest/gtest.h>

#include <string>

#include "support/common/temp_folder.h"
#include "support/e2e/tmux_session.h"

namespace {

struct Invocation {
  const char* name;
  const char* args;  // after the program, with the redirections
  const char* utf8_part;
  const char* ascii_part;
};

const Invocation INVOCATIONS[] = {
    {"Help", " --help", "la versión y termina", "la version y termina"},
    {"Version", " --version", "Sin garantía.", "Sin garantia."},
    {"UnknownOption", " --año 2>&1", "opción no reconocida: «--año»",
     "opcion no reconocida: \"--ano\""},
    {"NoTerminal", " </dev/null 2>&1", "la entrada y la salida estándar",
     "la entrada y la salida estandar"},
};

std::string run_in_locale(const char* locale, const Invocation& c,
                          const std::string& locale_folder = "") {
  std::string path = locale_folder.empty() ? "" : "LOCPATH=" + shell_quote(locale_folder) + " ";
  return shell_output(path + "LANG=" + locale + " LC_ALL=" + locale + " " +
                      shell_quote(memorilux_binary()) + c.args);
}

// Compiles a locale of Debian's sources into the folder; false where the
// sources (package locales) are missing.
bool compile_locale(const std::string& folder, const char* source, const char* charmap) {
  std::string name = std::string(source) + "." + charmap;
  shell_output("localedef -c -i " + std::string(source) + " -f " + charmap + " " +
               shell_quote(folder + "/" + name) + " >/dev/null 2>&1");
  return shell_output("LOCPATH=" + shell_quote(folder) + " LC_ALL=" + name +
                      " locale charmap 2>/dev/null") == std::string(charmap) + "\n";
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

TEST(LocaleEndToEnd, UnderEightBitLocalesTheirOwnBytes) {
  TempFolder folder;
  if (!compile_locale(folder.path, "es_ES", "ISO-8859-1") ||
      !compile_locale(folder.path, "es_ES", "ISO-8859-15"))
    GTEST_SKIP() << "no locale sources to compile (package locales)";
  // The euro sign is Latin-9's own; Latin-1 has only its plain form.
  const struct {
    const char* locale;
    const char* euro;
  } cases[] = {
      {"es_ES.ISO-8859-1", "\xab-EUR\xbb"},
      {"es_ES.ISO-8859-15", "\xab-\xa4\xbb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    std::string version = run_in_locale(c.locale, INVOCATIONS[1], folder.path);
    EXPECT_NE(version.find("licencia. Sin garant\xed"
                           "a."),
              std::string::npos)
        << version;
    std::string bad = run_in_locale(c.locale, INVOCATIONS[2], folder.path);
    EXPECT_NE(bad.find("opci\xf3n no reconocida: \xab--a\xf1o\xbb"), std::string::npos) << bad;
    std::string help = run_in_locale(c.locale, INVOCATIONS[0], folder.path);
    EXPECT_NE(help.find("80\xd7"
                        "25 en color"),
              std::string::npos)
        << help;
    EXPECT_EQ(help.find("\xc3"), std::string::npos) << "UTF-8 in an 8-bit locale";
    Invocation euro = {"Euro", " -€ 2>&1", "", ""};
    std::string euro_error = run_in_locale(c.locale, euro, folder.path);
    EXPECT_NE(euro_error.find(c.euro), std::string::npos) << euro_error;
  }
}

}  // namespace
