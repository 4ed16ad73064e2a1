/*
 * Writes small configuration files, loads them with load_settings and checks the global settings
 * and the notices that result. The program's waits for a key are answered by a hook, which first
 * looks at the message lines on the screen, so a wait of another kind fails the test. The settings
 * outlive a load, so the table tests set the ones they check before each case. Expected notices
 * are built by unrecognised() from line numbers, and their order counts. Other tests watch the
 * tones and the screen during the reading.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app/app_fixture.h"
#include "support/common/temp_folder.h"
#include "toolkit/keyboard.h"
#include "toolkit/toolkit_state.h"

namespace {

// The hooks compare the whole of row 23 with this text before they answer, so it must match the
// prompt exactly.
const std::string SPACE_PROMPT = "Pulsa ESPACIO para continuar:";

// Only the fixed words are converted to the screen's code page. The file name is added as it is,
// so a caller with accents in the name converts it first.
std::string unrecognised(int line, const std::string& file = "Memori.cnf") {
  return cp437("Opción no reconocida en la línea " + std::to_string(line) + " del fichero ") + file;
}

}  // namespace

// Each notice's first line is recorded and answered with Space; any other
// wait for a key fails the test.
class Settings : public AppTest {
 protected:
  TempFolder folder;
  // Grows through the whole test, so a test that loads several files clears it before each load.
  std::vector<std::string> notices;

  void SetUp() override {
    AppTest::SetUp();
    difficulty = 0;
    scripted_on_starved([this] {
      // Returning false hands over no key. Row 23 holds the prompt and row 22 the message to
      // record.
      if (row_trimmed(23) != SPACE_PROMPT) return false;
      notices.push_back(row_trimmed(22));
      script_key(' ');
      return true;
    });
  }
};

TEST_F(Settings, GrammarOfTheFile) {
  struct Case {
    const char* file;
    bool sound_before;
    uint8_t difficulty_before;
    bool sound_after;
    uint8_t difficulty_after;
    std::vector<int> messages;  // line numbers
  } cases[] = {
      {"  Sonido   s\n", false, 0, true, 0, {}},
      {"Sonido Sí\n", false, 0, true, 0, {}},
      {"Sonido si\n", false, 0, true, 0, {}},
      {"Sonido no\n", true, 0, false, 0, {}},
      {"Sonido Encendido\n", true, 0, false, 0, {}},
      {"Sonido 1 S\n", true, 0, false, 0, {}},
      {"Sonido\tS\n", false, 0, false, 0, {1}},
      {"sonido S\n", false, 0, false, 0, {1}},
      {"Volumen 3\n", true, 1, true, 1, {1}},
      {"Sonido\n", true, 2, true, 2, {}},
      {"Sonido   \n", true, 2, true, 2, {}},
      {"Dificultad\n", true, 2, true, 2, {}},
      {"Dificultad Alta y más\n", false, 0, false, 2, {}},
      {"Dificultad Alta  \t\n", false, 0, false, 2, {}},
      {"   Dificultad   Media\n", false, 0, false, 1, {}},
      {"Dificultad ALTA\n", false, 1, false, 1, {1}},
      {"Dificultad baja\n", false, 1, false, 1, {1}},
      {"Dificultad Normal\n", false, 1, false, 1, {1}},
      {"Dificultad\tAlta\n", false, 0, false, 0, {1}},
      {"* Sonido S\n", false, 0, false, 0, {}},
      {"Sonido S // Dificultad Alta\n", false, 0, true, 0, {}},
      {"* solo\n\n   \n// comentarios\n\t\n", true, 1, true, 1, {}},
      {"Dificultad Baja\nDificultad Media\n", false, 2, false, 1, {}},
      {"Sonido S\r\nDificultad Media\r\n", false, 0, true, 1, {}},
      {"Dificultad alta\r\n", false, 1, false, 1, {1}},
      {"* a\r\n\r\n  \r\nVolumen\r\nSonido S\r\n// b\r\nDificultad alta\r\nOtra\n",
       false,
       0,
       true,
       0,
       {4, 7, 8}},
      {"Volumen", false, 0, false, 0, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_file("Memori.cnf", c.file);
    // Where a line must be refused or changes nothing, the values before and after are equal; most
    // of the accepted lines start from a different value, so that the change shows.
    toolkit_state.sound_enabled = c.sound_before;
    difficulty = c.difficulty_before;
    notices.clear();
    load_settings("Memori.cnf");
    EXPECT_EQ(toolkit_state.sound_enabled, c.sound_after);
    EXPECT_EQ(difficulty, c.difficulty_after);
    std::vector<std::string> expected;
    for (int line : c.messages) expected.push_back(unrecognised(line));
    EXPECT_EQ(notices, expected);
  }
}

TEST_F(Settings, ExampleFileReportsLineFiveAndLeavesTheWaitNotice) {
  write_file("Memori.cnf",
             "* Opciones del juego\n"
             "\n"
             "Sonido S      // con sonido\n"
             "Dificultad Media\n"
             "Dificultad alta\n");
  load_settings("Memori.cnf");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], unrecognised(5));
  // One byte a character: the ó and the í would make it 59 bytes in UTF-8.
  EXPECT_EQ(notices[0].size(), 57u);
  EXPECT_TRUE(toolkit_state.sound_enabled);
  EXPECT_EQ(difficulty, 1);
  EXPECT_EQ(row_trimmed(22), cp437("Leyendo configuración..."));
  EXPECT_EQ(row_trimmed(23), "Espera un momento, por favor.");
}

// A line that turns the sound on does so before the next line is read.
TEST_F(Settings, SoundTakesEffectForTheNoticesThatFollow) {
  write_file("Memori.cnf", "Volumen 1\nSonido S\nVolumen 2\nSonido N\nVolumen 3\n");
  load_settings("Memori.cnf");
  EXPECT_EQ(notices, (std::vector<std::string>{unrecognised(1), unrecognised(3), unrecognised(5)}));
  ASSERT_EQ(scripted_tones().size(), 1u);
  EXPECT_TRUE(is_notice(scripted_tones()[0]));
}

TEST_F(Settings, UnreadableFileIsReportedOnceAndChangesNothing) {
  // Both values differ from the usual start, so a load that reset them on failure would be
  // noticed.
  toolkit_state.sound_enabled = true;
  difficulty = 2;
  load_settings("nada.cnf");
  EXPECT_EQ(notices, (std::vector<std::string>{"El fichero \"nada.cnf\" no se puede leer"}));
  EXPECT_TRUE(toolkit_state.sound_enabled);
  EXPECT_EQ(difficulty, 2);
}

TEST_F(Settings, MessageNamesTheFileAsTheScreenCanShowIt) {
  // The file is written and opened under its raw name. Only the message changes: ñ goes to the
  // screen's code page and the control character becomes a question mark.
  write_file("año\x1b.cnf", "Volumen\n");
  load_settings("año\x1b.cnf");
  EXPECT_EQ(notices, (std::vector<std::string>{unrecognised(1, cp437("año?.cnf"))}));
}

// A file that is no configuration file (a binary, one huge line) gives a
// notice for each piece of 511 bytes: Esc on one stops the reading, keeping
// what was read before it, and Space goes on as ever.
TEST_F(Settings, EscOnANoticeStopsTheReadingAndKeepsTheSettingsReadSoFar) {
  // No line end inside, so it is read as twenty full pieces and gives twenty notices when none is
  // answered with Esc.
  const std::string junk(20 * 511, '\x01');
  struct Case {
    const char* what;
    std::string file;
    // Once these run out the hook answers Space, so an empty list means Space to every notice.
    std::vector<int> answers;  // to the notices, in turn
    bool sound;
    uint8_t difficulty;
    size_t notices;
  } cases[] = {
      {"Esc on the first", "Sonido S\n" + junk + "\nDificultad Alta\n", {KEY_ESC}, true, 0, 1},
      {"Esc on the third",
       "Dificultad Media\n" + junk + "Sonido S\n",
       {' ', ' ', KEY_ESC},
       false,
       1,
       3},
      {"Space on every one", "Sonido S\n" + junk + "\nDificultad Alta\n", {}, true, 2, 20},
      {"Esc on a bad line near the end", "Volumen\nSonido S\n", {KEY_ESC}, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("Memori.cnf", c.file);
    toolkit_state.sound_enabled = false;
    difficulty = 0;
    size_t answered = 0;
    // Takes the place of the fixture's hook, so the notices are counted in answered and the
    // fixture's own list stays empty.
    scripted_on_starved([&] {
      if (row_trimmed(23) != SPACE_PROMPT) return false;
      script_key(answered < c.answers.size() ? c.answers[answered] : ' ');
      ++answered;
      return true;
    });
    load_settings("Memori.cnf");
    EXPECT_EQ(answered, c.notices);
    EXPECT_EQ(toolkit_state.sound_enabled, c.sound);
    EXPECT_EQ(difficulty, c.difficulty);
    // The wait notice must be back after the last answer, even when that was Esc.
    EXPECT_EQ(row_trimmed(22), cp437("Leyendo configuración..."));
    EXPECT_EQ(row_trimmed(23), "Espera un momento, por favor.");
  }
}

// The wait notice is on the screen before the file is opened and while it is
// read: each time the device is served, the message lines show it.
TEST_F(Settings, WaitNoticeIsShownBeforeTheOpenAndThroughoutTheReading) {
  std::string file;
  // Comment lines raise no notice, so nothing but the wait notice should be on the message lines
  // during the reading.
  for (int i = 0; i < 1000; ++i) file += "* comentario\n";
  write_file("Memori.cnf", file);
  int services = 0, with_notice = 0;
  scripted_on_service([&] {
    ++services;
    // The comparison adds 1 or 0, so the two counters are equal only if the notice was there at
    // every service.
    with_notice += row_trimmed(22) == cp437("Leyendo configuración...") &&
                   row_trimmed(23) == "Espera un momento, por favor.";
  });
  load_settings("Memori.cnf");
  // The division is a whole one: 1000 / 64 is 15, so at least 16 services are needed. This also
  // keeps the equality below from passing with both counters at zero.
  EXPECT_GE(services, 1 + 1000 / 64);
  EXPECT_EQ(with_notice, services);
}

// The record of games is switched as the sound is: a value starting with s or
// S turns it on, any other off, the keyword alone changes nothing.
TEST_F(Settings, HistorialSwitchesTheRecordOfGames) {
  struct Case {
    const char* file;
    bool before;
    bool after;
    std::vector<int> messages;
  } cases[] = {
      {"Historial S\n", false, true, {}},
      {"Historial   sí  // guarda\n", false, true, {}},
      {"Historial N\n", true, false, {}},
      {"Historial Encendido\n", true, false, {}},
      {"Historial\n", true, true, {}},
      {"Historial\n", false, false, {}},
      {"historial S\n", false, false, {1}},
      {"Historial\tS\n", false, false, {1}},
      {"Historial S\nHistorial N\n", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_file("Memori.cnf", c.file);
    history_enabled = c.before;
    // Kept off in each case, so the check after the load shows that this keyword leaves the sound
    // alone.
    toolkit_state.sound_enabled = false;
    notices.clear();
    load_settings("Memori.cnf");
    EXPECT_EQ(history_enabled, c.after);
    EXPECT_FALSE(toolkit_state.sound_enabled);
    std::vector<std::string> expected;
    for (int line : c.messages) expected.push_back(unrecognised(line));
    EXPECT_EQ(notices, expected);
  }
  // The flag is a global and the fixture's SetUp above doesn't set it, so it is left off for the
  // tests that follow.
  history_enabled = false;
}
