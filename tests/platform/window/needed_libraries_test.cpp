// The libraries the window module needs are looked at where the dynamic
// loader would take them from, before it maps them: one cut short is named,
// whichever of the loader's places it is in, and one of another machine is
// passed over as the loader passes it over.
#include "platform/window/needed_libraries.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/common/temp_folder.h"

namespace {

constexpr const char* SDL_NAME = "libSDL2-2.0.so.0";
constexpr const char* SOUND_LIBRARY_NAME = "libasound.so.2";  // one SDL2 needs
constexpr size_t MACHINE_OFFSET = 18;                         // e_machine, in the ELF header

class NeededLibraries : public ::testing::Test {
 protected:
  TempFolder folder;
  std::string library_path;

  void SetUp() override {
#ifndef WINDOW_MODULE
    GTEST_SKIP() << "built without the window";
#else
    if (const char* given = std::getenv("LD_LIBRARY_PATH")) library_path = given;
    setenv("LD_LIBRARY_PATH", folder.path.c_str(), 1);
#endif
  }
  void TearDown() override {
    if (library_path.empty())
      unsetenv("LD_LIBRARY_PATH");
    else
      setenv("LD_LIBRARY_PATH", library_path.c_str(), 1);
  }

  // The library as the system has it, in one of its folders.
  static std::string system_library(const char* name) {
    for (const char* dir :
         {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib/aarch64-linux-gnu",
          "/usr/lib/aarch64-linux-gnu", "/usr/lib64", "/usr/lib"}) {
      std::string path = std::string(dir) + "/" + name;
      if (std::ifstream(path).good()) return path;
    }
    return {};
  }

  // A copy of a system library in the folder, under its name: its first
  // keep bytes (0: all), of another machine if asked.
  void put(const char* name, size_t keep, bool other_machine = false) {
    std::string whole = read_file(system_library(name));
    ASSERT_GT(whole.size(), 4096u) << name;
    std::string bytes = whole.substr(0, keep ? keep : whole.size());
    if (other_machine) bytes[MACHINE_OFFSET] = static_cast<char>(bytes[MACHINE_OFFSET] ^ 0x7F);
    std::ofstream(folder.path + "/" + name, std::ios::binary) << bytes;
  }
};

#ifdef WINDOW_MODULE
TEST_F(NeededLibraries, AreWholeAsTheSystemHasThem) {
  std::string damaged;
  EXPECT_TRUE(needed_libraries_whole(WINDOW_MODULE, &damaged)) << damaged;
}

TEST_F(NeededLibraries, NameOneCutShortOnTheLibraryPath) {
  put(SDL_NAME, read_file(system_library(SDL_NAME)).size() / 2);
  std::string damaged;
  EXPECT_FALSE(needed_libraries_whole(WINDOW_MODULE, &damaged));
  EXPECT_EQ(damaged, folder.path + "/" + SDL_NAME);
}

TEST_F(NeededLibraries, NameOneCutShortThatALibraryNeeds) {
  put(SDL_NAME, 0);
  put(SOUND_LIBRARY_NAME, read_file(system_library(SOUND_LIBRARY_NAME)).size() / 3);
  std::string damaged;
  EXPECT_FALSE(needed_libraries_whole(WINDOW_MODULE, &damaged));
  EXPECT_EQ(damaged, folder.path + "/" + SOUND_LIBRARY_NAME);
}

TEST_F(NeededLibraries, PassOverOneOfAnotherMachine) {
  put(SDL_NAME, 0, true);
  std::string damaged;
  EXPECT_TRUE(needed_libraries_whole(WINDOW_MODULE, &damaged)) << damaged;
}
#endif

}  // namespace
