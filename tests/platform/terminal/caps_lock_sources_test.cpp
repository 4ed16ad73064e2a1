/*
 * Checks which source answers for Caps Lock and how often it is consulted, using a pseudo-terminal
 * and a folder of made-up brightness files. The tests prepare the lights, open the sources with a
 * pattern and a remote flag, then ask for the source, the need to poll and the state. Reports,
 * once switched on, outrank the lights until switched off; with neither, the state is off. The
 * time is an argument, so refreshes are tested without sleeping.
 */
#include "platform/terminal/caps_lock_sources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/common/temp_folder.h"
#include "support/terminal/pseudo_terminal.h"

namespace {

constexpr uint64_t T0 = 1000;

// Keyboard lights as /sys shows them, in a folder of the test's own.
struct Lights {
  // Must stay ahead of `pattern`, whose initializer reads its path.
  TempFolder folder;
  std::string pattern = folder.path + "/input*::capslock/brightness";
  void set(const std::string& keyboard, const char* value) {
    std::string dir = folder.path + "/" + keyboard + "::capslock";
    std::filesystem::create_directories(dir);
    write_file(dir + "/brightness", value);
  }
};

// A pseudo-terminal is no console: the next source answers.
struct Sources {
  PseudoTerminal pty;
  CapsLockSources s{};
  void open(const char* pattern, bool remote) {
    caps_lock_sources_open(s, pty.slave, pattern, remote);
  }
  // Runs before the members are destroyed, so the sources are closed while the pseudo-terminal
  // still exists.
  ~Sources() { caps_lock_sources_close(s); }
};

TEST(CapsLockSources, WithoutAnyTheStateIsOffAndNeedsNoPolling) {
  Lights lights;  // no keyboard at all
  Sources src;
  src.open(lights.pattern.c_str(), false);
  EXPECT_EQ(caps_lock_source(src.s), CapsLockSource::none);
  EXPECT_FALSE(caps_lock_needs_polling(src.s));
  EXPECT_FALSE(caps_lock_state(src.s, T0));
}

TEST(CapsLockSources, TheLightsOfAnyKeyboardArePolledAtMostEveryRefresh) {
  Lights lights;
  lights.set("input3", "0\n");
  lights.set("input7", "0\n");
  Sources src;
  src.open(lights.pattern.c_str(), false);
  ASSERT_EQ(caps_lock_source(src.s), CapsLockSource::lights);
  EXPECT_TRUE(caps_lock_needs_polling(src.s));
  EXPECT_FALSE(caps_lock_state(src.s, T0));
  lights.set("input7", "1\n");
  // One millisecond short of the refresh, the state read at T0 still stands although the file has
  // changed.
  EXPECT_FALSE(caps_lock_state(src.s, T0 + CAPS_LOCK_REFRESH_MS - 1)) << "read again too soon";
  EXPECT_TRUE(caps_lock_state(src.s, T0 + CAPS_LOCK_REFRESH_MS)) << "one keyboard's light is on";
  lights.set("input7", "0\n");
  EXPECT_FALSE(caps_lock_state(src.s, T0 + 2 * CAPS_LOCK_REFRESH_MS));
}

TEST(CapsLockSources, OverSshTheLightsOfThisMachineSayNothing) {
  Lights lights;
  lights.set("input3", "1\n");
  Sources src;
  // The light is on and the pattern matches it; the remote flag alone rules it out.
  src.open(lights.pattern.c_str(), true);
  EXPECT_EQ(caps_lock_source(src.s), CapsLockSource::none);
  EXPECT_FALSE(caps_lock_state(src.s, T0));
}

TEST(CapsLockSources, ReportsComeBeforeTheLightsAndNeedNoPolling) {
  Lights lights;
  lights.set("input3", "1\n");
  Sources src;
  src.open(lights.pattern.c_str(), false);
  caps_lock_reports_on(src.s, true);
  EXPECT_EQ(caps_lock_source(src.s), CapsLockSource::reports);
  EXPECT_FALSE(caps_lock_needs_polling(src.s));
  // The light is on here, so an off state shows that the lights aren't consulted while reports are
  // in use.
  EXPECT_FALSE(caps_lock_state(src.s, T0)) << "nothing reported yet";
  caps_lock_report(src.s, true);
  EXPECT_TRUE(caps_lock_state(src.s, T0)) << "a report counts at once, not after a refresh";
  caps_lock_report(src.s, false);
  EXPECT_FALSE(caps_lock_state(src.s, T0));
  // Reports off again (the protocol popped): back to the lights.
  caps_lock_reports_on(src.s, false);
  EXPECT_EQ(caps_lock_source(src.s), CapsLockSource::lights);
  EXPECT_TRUE(caps_lock_state(src.s, T0));
}

}  // namespace
