/*
 * Runs the whole program on the scripted device, with different arguments and files in a temporary
 * folder, and checks which settings it ends up with and which notices it shows on the way to the
 * main menu. A handler set in the fixture supplies the keys: it looks at the screen text each time
 * the script runs dry, records what it finds and answers it. The cases of a test share one
 * fixture, so each resets the recorded notices and the menu count before its run.
 */
#include "app/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/bios.h"
#include "support/app/app_fixture.h"
#include "support/common/temp_folder.h"
#include "toolkit/keyboard.h"
#include "toolkit/toolkit_state.h"

namespace {

const std::string SPACE_PROMPT = "Pulsa ESPACIO para continuar:";

}  // namespace

// Runs the whole program. Notices are recorded and answered with Space; the
// main menu is left with Esc and a yes.
class Startup : public AppTest {
 protected:
  std::vector<std::string> notices;
  bool title_behind_every_notice = true;
  // Counts the key waits that are neither a notice nor the leaving question; these are taken to be
  // the main menu.
  int menu_waits = 0;

  void SetUp() override {
    AppTest::SetUp();
    difficulty = 0;
    scripted_on_starved([this] {
      if (row_trimmed(23) == SPACE_PROMPT) {
        // The text is taken before Space is queued, while the notice is still on the screen.
        notices.push_back(row_trimmed(22));
        title_behind_every_notice &= row_trimmed(0).find("Memorilux") != std::string::npos;
        script_key(KEY_SPACE);
      } else if (row_trimmed(22) == cp437("¿Quieres terminar el programa?")) {
        script_key(KEY_ENTER);
      } else {
        // Esc is given for the first menu wait only. A second one gets no key, so a program that
        // comes back to the menu can't go round for ever.
        if (++menu_waits > 1) return false;
        script_key(KEY_ESC);
      }
      return true;
    });
  }

  // The arguments come by value because the program name is put in front of them: {"nada.cnf"}
  // reaches the program as two arguments.
  void run(std::vector<const char*> args) {
    args.insert(args.begin(), "memorilux");
    const uint8_t video_mode = bios_get_video_mode();
    run_program(static_cast<int>(args.size()), args.data());
    EXPECT_EQ(menu_waits, 1) << "the main menu was reached once";
    EXPECT_EQ(bios_get_video_mode(), video_mode) << "the video mode of the start";
  }
};

TEST_F(Startup, ChoiceAndReadingOfTheConfigurationFile) {
  struct Case {
    const char* what;
    std::vector<const char*> args;
    const char* default_file;  // Memori.cnf in the working folder, or none
    bool sound;
    uint8_t difficulty;
    std::vector<std::string> notices;  // UTF-8
  } cases[] = {
      {"no argument, no default file", {}, nullptr, false, 0, {}},
      {"no argument, the default file", {}, "Sonido S\nDificultad Alta\n", true, 2, {}},
      {"no argument, a bad line in the default file",
       {},
       "Dificultad Media\nVolumen\n",
       false,
       1,
       {"Opción no reconocida en la línea 2 del fichero Memori.cnf"}},
      {"a missing file named",
       {"nada.cnf"},
       nullptr,
       false,
       0,
       {"El fichero \"nada.cnf\" no se puede leer"}},
      {"a missing file named, the default file unread",
       {"nada.cnf"},
       "Dificultad Alta\n",
       false,
       0,
       {"El fichero \"nada.cnf\" no se puede leer"}},
      {"only the first argument",
       {"mio.cnf", "Memori.cnf", "-x"},
       "Dificultad Alta\n",
       true,
       1,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    write_file("mio.cnf", "Sonido S\nDificultad Media\n");
    if (c.default_file) write_file("Memori.cnf", c.default_file);
    // Settings are globals that outlive a run; without this, a case expecting the defaults could
    // see what the case before it had read.
    toolkit_state.sound_enabled = false;
    difficulty = 0;
    notices.clear();
    menu_waits = 0;
    run(c.args);
    EXPECT_EQ(toolkit_state.sound_enabled, c.sound);
    EXPECT_EQ(difficulty, c.difficulty);
    std::vector<std::string> expected;
    // Screen text is compared in code page 437, where the "ó" of "Opción" is one byte instead of
    // the two of UTF-8.
    for (const std::string& n : c.notices) expected.push_back(cp437(n));
    EXPECT_EQ(notices, expected);
    EXPECT_TRUE(title_behind_every_notice);
  }
}

// Only a regular file is read: a FIFO or a device named on the command line
// gets the complaint of a file that can't be read, and a default Memori.cnf
// that is no regular file is passed over in silence, as a folder is. The
// title is on the screen before any file is opened.
TEST_F(Startup, OnlyARegularFileIsReadAndTheTitleComesFirst) {
  enum class Default { none, fifo, folder };
  struct Case {
    const char* what;
    std::vector<const char*> args;
    Default default_file;              // what Memori.cnf is
    std::vector<std::string> notices;  // UTF-8
  } cases[] = {
      {"a FIFO named", {"tuberia"}, Default::fifo, {"El fichero \"tuberia\" no se puede leer"}},
      {"a folder named", {"carpeta"}, Default::none, {"El fichero \"carpeta\" no se puede leer"}},
      {"a device named",
       {"/dev/zero"},
       Default::none,
       {"El fichero \"/dev/zero\" no se puede leer"}},
      {"the terminal named",
       {"/dev/tty"},
       Default::none,
       {"El fichero \"/dev/tty\" no se puede leer"}},
      {"a FIFO as the default file", {}, Default::fifo, {}},
      {"a folder as the default file", {}, Default::folder, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    // Opening a FIFO to read blocks while nobody writes to it, so a program that simply opened it
    // would hang here.
    ASSERT_EQ(mkfifo("tuberia", 0600), 0);
    std::filesystem::create_directory("carpeta");
    if (c.default_file == Default::fifo) {
      ASSERT_EQ(mkfifo("Memori.cnf", 0600), 0);
    }
    if (c.default_file == Default::folder) std::filesystem::create_directory("Memori.cnf");
    notices.clear();
    menu_waits = 0;
    int services = 0, with_title = 0;
    // Looks at the title row at each service call and counts the calls that find the title there.
    scripted_on_service([&] {
      ++services;
      with_title += row_trimmed(0).find("Memorilux") != std::string::npos;
    });
    run(c.args);
    std::vector<std::string> expected;
    for (const std::string& n : c.notices) expected.push_back(cp437(n));
    EXPECT_EQ(notices, expected);
    EXPECT_EQ(toolkit_state.sound_enabled, false);
    EXPECT_EQ(difficulty, 0);
    // Without at least one call, the equality below would hold as 0 == 0 and prove nothing.
    EXPECT_GE(services, 1);
    EXPECT_EQ(with_title, services);
  }
}
