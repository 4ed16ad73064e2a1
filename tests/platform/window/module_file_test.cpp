// A module is looked at before dlopen maps it: a whole shared object of this
// machine passes; one cut short anywhere, not ELF, of another machine, or no
// regular file at all is damaged; a path with nothing there is missing.
#include "platform/window/module_file.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/common/temp_folder.h"

namespace {

constexpr size_t ELF_HEADER_SIZE = 64;  // of a 64-bit ELF file
constexpr size_t MACHINE_OFFSET = 18;   // e_machine, two bytes

// A shared object every test process has: the C library, wherever it is.
std::string c_library() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&std::fopen), &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

class ModuleFileCheck : public ::testing::Test {
 protected:
  TempFolder folder;
  std::string library;
  std::string whole;

  void SetUp() override {
    library = read_file(c_library());
    ASSERT_GT(library.size(), 4096u) << c_library();
    ASSERT_EQ(sizeof(void*), 8u) << "the offsets here are a 64-bit ELF file's";
  }

  ModuleFile check(const std::string& bytes) {
    write_file("module.so", bytes);
    return check_module_file((folder.path + "/module.so").c_str());
  }
};

TEST_F(ModuleFileCheck, AWholeSharedObjectPasses) {
  EXPECT_EQ(check(library), ModuleFile::whole);
}

TEST_F(ModuleFileCheck, CutShortAnywhereIsDamaged) {
  const size_t cuts[] = {
      0, 3, ELF_HEADER_SIZE - 1, ELF_HEADER_SIZE + 10, library.size() / 2, library.size() - 1};
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(check(library.substr(0, cut)), ModuleFile::damaged);
  }
}

TEST_F(ModuleFileCheck, NotElfOrOfAnotherMachineIsDamaged) {
  EXPECT_EQ(check(std::string(8192, 'x')), ModuleFile::damaged);
  std::string other = library;
  other[MACHINE_OFFSET] = static_cast<char>(other[MACHINE_OFFSET] ^ 0x40);
  EXPECT_EQ(check(other), ModuleFile::damaged);
}

TEST_F(ModuleFileCheck, NoRegularFileIsDamagedAndIsNeverWaitedFor) {
  std::string fifo = folder.path + "/fifo.so";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(check_module_file(fifo.c_str()), ModuleFile::damaged);  // a FIFO's open would wait
  EXPECT_EQ(check_module_file(folder.path.c_str()), ModuleFile::damaged);
}

TEST_F(ModuleFileCheck, NothingThereIsMissing) {
  EXPECT_EQ(check_module_file((folder.path + "/none.so").c_str()), ModuleFile::missing);
}

}  // namespace
