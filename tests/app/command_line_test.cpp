/*
 * Checks how an argument list becomes an action, a configuration file and a window flag, and what
 * the help, version and bad option answers print. Tables of argument lists go through parse, and
 * the result is compared directly or handed to answer, which runs answer_command_line on two
 * in-memory streams and returns its status and both texts. The tests share the process's locale:
 * it is UTF-8 before the first one runs, and a test that changes it has to put it back.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The texts are checked as a UTF-8 locale writes them; the C locale's plain
// forms have a test of their own.
struct Utf8Locale : ::testing::Environment {
  // A fatal failure here keeps the tests from running, so none compares accented text under the
  // wrong locale.
  void SetUp() override { ASSERT_TRUE(std::setlocale(LC_ALL, "C.UTF-8")); }
};
// Registered during static initialisation, before the tests start. GoogleTest takes ownership of
// the object, so nothing here deletes it.
const auto* const UTF8_LOCALE = ::testing::AddGlobalTestEnvironment(new Utf8Locale);

// The pointer array has no null after its last element, unlike main's argv, and an empty list
// gives a count of 0. The array doesn't outlive the call's expression, but the strings are
// literals and do.
CommandLine parse(std::vector<const char*> args) {
  return parse_command_line(static_cast<int>(args.size()), args.data());
}

// The arguments as a failure names them: [memorilux][--help].
std::string args_trace(const std::vector<const char*>& args) {
  std::string trace;
  for (const char* a : args) trace += std::string("[") + a + "]";
  return trace;
}

// The configuration file the command line names: the given one, or none.
void expect_config_file(const CommandLine& command, const char* file) {
  // Null means no file was named; the empty string is a name like the others and is compared as
  // one.
  if (file)
    EXPECT_STREQ(command.config_file, file);
  else
    EXPECT_EQ(command.config_file, nullptr);
}

// What answer_command_line printed on each stream, and its exit status.
struct Answer {
  int status;
  std::string out;
  std::string err;
};

// A stream that collects what is written to it in memory.
struct Capture {
  // The order of the fields matters: the stream's initialiser passes the addresses of buffer and
  // size, so both must be set before it. A copy's stream would still update the original's fields.
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);

  std::string text() {
    // Closing the stream brings buffer and size up to date, so it comes before they are read. The
    // buffer then belongs to the caller, who frees it; text() can therefore be called only once.
    std::fclose(stream);
    std::string written(buffer, size);
    std::free(buffer);
    return written;
  }
};

Answer answer(const CommandLine& command) {
  Capture out, err;
  int status = answer_command_line(command, out.stream, err.stream);
  return Answer{status, out.text(), err.text()};
}

int columns(const std::string& utf8_line) {
  int n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and aren't counted: "ñ" is C3 B1 and adds 1,
  // not 2.
  for (unsigned char c : utf8_line) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

// An option must match whole and in its own case, so "-help" and "--historial=CSV" are bad
// options. After "--" the next argument is a file even with a leading dash, and an option after a
// file name is ignored.
TEST(CommandLineTest, OnlyTheFirstArgumentCounts) {
  using A = CommandAction;
  struct Case {
    std::vector<const char*> args;
    CommandAction action;
    const char* file;
  } cases[] = {
      {{}, A::run, nullptr},
      {{"memorilux"}, A::run, nullptr},
      {{"memorilux", "mio.cnf"}, A::run, "mio.cnf"},
      {{"memorilux", "mio.cnf", "otro.cnf", "--help", "-x"}, A::run, "mio.cnf"},
      {{"memorilux", "-"}, A::run, "-"},
      {{"memorilux", ""}, A::run, ""},
      {{"memorilux", "--"}, A::run, nullptr},
      {{"memorilux", "--", "-raro.cnf", "otro"}, A::run, "-raro.cnf"},
      {{"memorilux", "-h"}, A::show_help, nullptr},
      {{"memorilux", "--help", "mio.cnf"}, A::show_help, nullptr},
      {{"memorilux", "--version"}, A::show_version, nullptr},
      {{"memorilux", "-x", "mio.cnf"}, A::bad_option, nullptr},
      {{"memorilux", "--ayuda"}, A::bad_option, nullptr},
      {{"memorilux", "-help"}, A::bad_option, nullptr},
      {{"memorilux", "--historial", "mio.cnf"}, A::show_history, nullptr},
      {{"memorilux", "--historial=csv"}, A::export_history, nullptr},
      {{"memorilux", "--ventana", "--historial"}, A::show_history, nullptr},
      {{"memorilux", "--historial=", "x"}, A::bad_option, nullptr},
      {{"memorilux", "--historial=CSV"}, A::bad_option, nullptr},
      {{"memorilux", "--historia"}, A::bad_option, nullptr},
      {{"memorilux", "mio.cnf", "--historial"}, A::run, "mio.cnf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(args_trace(c.args));
    CommandLine command = parse(c.args);
    EXPECT_EQ(command.action, c.action);
    expect_config_file(command, c.file);
  }
}

// The flag is set whatever action follows, even bad_option. After a file name or "--" the word no
// longer counts as the option.
TEST(CommandLineTest, VentanaFirstAsksForTheWindowOnceOrMoreAndTheRestCountsAsUsual) {
  using A = CommandAction;
  struct Case {
    std::vector<const char*> args;
    CommandAction action;
    const char* file;
    bool window;
  } cases[] = {
      {{"memorilux", "--ventana"}, A::run, nullptr, true},
      {{"memorilux", "--ventana", "mio.cnf", "otro"}, A::run, "mio.cnf", true},
      {{"memorilux", "--ventana", "--", "-raro.cnf"}, A::run, "-raro.cnf", true},
      {{"memorilux", "--ventana", "--help"}, A::show_help, nullptr, true},
      {{"memorilux", "--ventana", "-x"}, A::bad_option, nullptr, true},
      {{"memorilux", "--ventana", "--ventana"}, A::run, nullptr, true},
      {{"memorilux", "--ventana", "--ventana", "mio.cnf"}, A::run, "mio.cnf", true},
      {{"memorilux", "--ventana", "--ventana", "--version"}, A::show_version, nullptr, true},
      {{"memorilux", "mio.cnf", "--ventana"}, A::run, "mio.cnf", false},
      {{"memorilux", "--", "--ventana"}, A::run, "--ventana", false},
      {{"memorilux", "--ventanas"}, A::bad_option, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(args_trace(c.args));
    CommandLine command = parse(c.args);
    EXPECT_EQ(command.action, c.action);
    EXPECT_EQ(command.window, c.window);
    expect_config_file(command, c.file);
  }
  Answer help = answer(parse({"memorilux", "--help"}));
  EXPECT_NE(help.out.find("--ventana"), std::string::npos);
}

TEST(CommandLineTest, HelpAndVersionGoToStandardOutput) {
  Answer help = answer(parse({"memorilux", "--help"}));
  EXPECT_EQ(help.status, EXIT_NORMAL);
  EXPECT_EQ(help.err, "");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(help.out.rfind("Uso: memorilux [FICHERO]\n", 0), 0u) << help.out;
  for (const char* part : {"--version", "Memori.cnf", "Sonido S", "Dificultad Media", "ESC", "//",
                           "--historial=csv", "Historial S", "~/.local/state/memorilux/"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  // Esc in the answer field asks before it abandons the game.
  EXPECT_NE(help.out.find("ESC: pregunta si abandonar la partida."), std::string::npos);
  EXPECT_EQ(help.out.find("ESC: abandona"), std::string::npos);
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(columns(line), 79) << line;

  Answer version = answer(parse({"memorilux", "--version"}));
  EXPECT_EQ(version.status, EXIT_NORMAL);
  EXPECT_EQ(version.out,
            "Memorilux 2.1\nAutorix, Marzo 1998\n"
            "Licencia MIT: puedes usar, copiar, modificar, distribuir y vender este\n"
            "programa si las copias llevan su aviso de autor y licencia. Sin garantía.\n");
  EXPECT_EQ(version.err, "");
}

TEST(CommandLineTest, UnknownOptionIsAnErrorThatShowsNoControlCharacter) {
  // Each control character or invalid byte shows as one "?": C2 9B is a single character, U+009B,
  // and gives one mark for its two bytes, while the lone FF gives another. That literal is split
  // because a hex escape takes every hex digit after it, and would swallow the "1".
  struct Case {
    const char* option;
    const char* shown;
  } cases[] = {
      {"-x", "-x"},
      {"--año", "--año"},
      {"-\x1b[2J\x07", "-?[2J?"},
      {"-\xc2\x9b"
       "1m\xff",
       "-?1m?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Answer a = answer(parse({"memorilux", c.option}));
    EXPECT_EQ(a.status, EXIT_BAD_OPTION);
    EXPECT_EQ(a.out, "");
    EXPECT_EQ(a.err, std::string("memorilux: opción no reconocida: «") + c.shown +
                         "»\nPrueba «memorilux --help» para ver las opciones.\n");
  }
}

TEST(CommandLineTest, AFailedWriteIsAFailedRun) {
  // Writes to this device fail for lack of space. A buffered stream may report that only when
  // flushed, so the failure has to be noticed before the fclose below.
  std::FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full";
  Capture err;
  EXPECT_EQ(answer_command_line(parse({"memorilux", "--help"}), full, err.stream),
            EXIT_CANNOT_START);
  std::fclose(full);
  EXPECT_EQ(err.text(), "memorilux: no se puede escribir la salida.\n");
}

// Under the C locale every answer is plain ASCII: accents dropped, quotes and
// opening marks in their plain forms, the echoed argument's letters too.
TEST(CommandLineTest, UnderTheCLocaleEveryAnswerIsAscii) {
  ASSERT_TRUE(std::setlocale(LC_ALL, "C"));
  Answer help = answer(parse({"memorilux", "--help"}));
  Answer version = answer(parse({"memorilux", "--version"}));
  Answer bad = answer(parse({"memorilux", "--año"}));
  // Restored before the first check on the answers, since a failed ASSERT leaves the test at once
  // and would leave later tests in the C locale.
  std::setlocale(LC_ALL, "C.UTF-8");

  for (const std::string& text : {help.out, version.out, bad.err})
    for (unsigned char c : text) ASSERT_LT(c, 0x80) << text;
  EXPECT_NE(help.out.find("80x25 en color"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("configuracion"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("ARRIBA/ABAJO: +-1."), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("se escribe tras \"--\"."), std::string::npos) << help.out;
  EXPECT_EQ(version.out,
            "Memorilux 2.1\nAutorix, Marzo 1998\n"
            "Licencia MIT: puedes usar, copiar, modificar, distribuir y vender este\n"
            "programa si las copias llevan su aviso de autor y licencia. Sin garantia.\n");
  // The two bytes of "ñ" become one "n", and each guillemet a plain double quote.
  EXPECT_EQ(bad.err,
            "memorilux: opcion no reconocida: \"--ano\"\n"
            "Prueba \"memorilux --help\" para ver las opciones.\n");
}
