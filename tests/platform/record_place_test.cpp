// Record files in hostile places: whoever may write near the record must not
// choose the file that gets the line. Each place is refused with its reason
// and the file or folder it is about, and nothing at all changes: no file is
// written, made or given other rights.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/record_file.h"
#include "support/common/child_process.h"
#include "support/common/folder_snapshot.h"
#include "support/common/temp_folder.h"
#include "support/platform/file_error_name.h"

namespace {

constexpr const char* HEADER = "cuando,que";
constexpr const char* NAME = "registro.csv";
constexpr gid_t NOGROUP = 65534;

// The places of a case, under the test's folder: the state folder, the
// record's folder in it, the record, and files of others around them.
struct Places {
  std::string root;
  std::string state() const { return root + "/estado"; }
  std::string folder() const { return state() + "/memorilux"; }
  std::string record() const { return folder() + "/" + NAME; }
  std::string others_file() const { return root + "/perfil"; }
};

enum class Runs {
  as_is,           // by whoever runs the test
  root_for_other,  // by root, in places given to another user
  as_other_user,   // by an ordinary user, in places root made for it
};

struct HostilePlace {
  const char* name;
  Runs runs;
  std::function<void(const Places&)> make;
  const char* error;
  std::function<std::string(const Places&)> place;   // what the refusal names
  std::function<std::string(const Places&)> folder;  // where the append goes
};

void make_folders(const Places& p) {
  std::filesystem::create_directories(p.folder());
  chmod(p.state().c_str(), 0755);
  chmod(p.folder().c_str(), 0755);
}

void make_others_file(const Places& p) {
  write_file(p.others_file(), "export PATH\n");
  chmod(p.others_file().c_str(), 0440);
}

std::string record_of(const Places& p) {
  return p.record();
}
std::string folder_of(const Places& p) {
  return p.folder();
}
std::string state_of(const Places& p) {
  return p.state();
}

void give_or_fail(const std::string& path) {
  ASSERT_TRUE(give_to_ordinary_user(path)) << path;
}

const HostilePlace CASES[] = {
    {"LinkToAnothersFile", Runs::as_is,
     [](const Places& p) {
       make_folders(p);
       make_others_file(p);
       std::filesystem::create_symlink(p.others_file(), p.record());
     },
     "link", record_of, folder_of},
    {"DanglingLink", Runs::as_is,
     [](const Places& p) {
       make_folders(p);
       std::filesystem::create_directories(p.root + "/privada");
       chmod((p.root + "/privada").c_str(), 0700);
       std::filesystem::create_symlink(p.root + "/privada/nuevo", p.record());
     },
     "link", record_of, folder_of},
    {"LinkedRecordFolder", Runs::as_is,
     [](const Places& p) {
       std::filesystem::create_directories(p.state());
       chmod(p.state().c_str(), 0755);
       std::filesystem::create_directories(p.root + "/otra");
       write_file(p.root + "/otra/" + NAME, "cuando,que\n");
       std::filesystem::create_directory_symlink(p.root + "/otra", p.folder());
     },
     "link", folder_of, folder_of},
    {"LinkedStateFolder", Runs::as_is,
     [](const Places& p) {
       std::filesystem::create_directories(p.root + "/otro_estado/memorilux");
       std::filesystem::create_directory_symlink(p.root + "/otro_estado", p.state());
     },
     "link", state_of, folder_of},
    {"DanglingLinkedStateFolder", Runs::as_is,
     [](const Places& p) {
       std::filesystem::create_directory_symlink(p.root + "/ninguna", p.state());
     },
     "link", state_of, folder_of},
    {"HardLink", Runs::as_is,
     [](const Places& p) {
       make_folders(p);
       write_file(p.others_file(), "export PATH\n");
       ASSERT_EQ(link(p.others_file().c_str(), p.record().c_str()), 0);
     },
     "hard_links", record_of, folder_of},
    {"RecordFolderOthersMayWrite", Runs::as_is,
     [](const Places& p) {
       make_folders(p);
       chmod(p.folder().c_str(), 0777);
     },
     "others_write", folder_of, folder_of},
    {"SharedStickyStateFolder", Runs::as_is,
     [](const Places& p) {
       make_folders(p);
       chmod(p.state().c_str(), 01777);
     },
     "others_write", state_of, folder_of},
    {"RecordFolderAGroupMayWrite", Runs::root_for_other,
     [](const Places& p) {
       make_folders(p);
       ASSERT_EQ(chown(p.folder().c_str(), static_cast<uid_t>(-1), NOGROUP), 0);
       chmod(p.folder().c_str(), 0770);
     },
     "others_write", folder_of, folder_of},
    {"RecordOthersMayWrite", Runs::as_is,
     [](const Places& p) {
       make_folders(p);
       write_file(p.record(), "cuando,que\n");
       chmod(p.record().c_str(), 0666);
     },
     "others_write", record_of, folder_of},
    {"LinkToProcSelfComm", Runs::as_is,
     [](const Places& p) {
       make_folders(p);
       std::filesystem::create_symlink("/proc/self/comm", p.record());
     },
     "link", record_of, folder_of},
    {"Fifo", Runs::as_is,
     [](const Places& p) {
       make_folders(p);
       ASSERT_EQ(mkfifo(p.record().c_str(), 0600), 0);
     },
     "not_regular", record_of, folder_of},
    {"FileWhereTheStateFolderGoes", Runs::as_is,
     [](const Places& p) { write_file(p.state(), "un fichero\n"); }, "not_a_folder", state_of,
     folder_of},
    // Root with a user's environment (sudo -E): the user's home, its folders
    // and its record are left alone.
    {"HomeOfAnotherUser", Runs::root_for_other,
     [](const Places& p) {
       std::filesystem::create_directories(p.root + "/casa");
       chmod((p.root + "/casa").c_str(), 0755);
       give_or_fail(p.root + "/casa");
     },
     "not_owned", [](const Places& p) { return p.root + "/casa"; },
     [](const Places& p) { return p.root + "/casa/.local/state/memorilux"; }},
    {"StateFolderOfAnotherUser", Runs::root_for_other,
     [](const Places& p) {
       make_folders(p);
       give_or_fail(p.state());
     },
     "not_owned", state_of, folder_of},
    {"RecordOfAnotherUser", Runs::root_for_other,
     [](const Places& p) {
       make_folders(p);
       write_file(p.record(), "cuando,que\n");
       chmod(p.record().c_str(), 0644);
       give_or_fail(p.record());
     },
     "not_owned", record_of, folder_of},
    // A user whose state folder is the user's own, with a record folder
    // planted in it by another (root here), that anyone may write to and
    // that leads to the user's own profile.
    {"PlantedRecordFolderOfAnotherUser", Runs::as_other_user,
     [](const Places& p) {
       make_folders(p);
       chmod(p.folder().c_str(), 0777);
       write_file(p.others_file(), "export PATH\n");
       give_or_fail(p.others_file());
       std::filesystem::create_symlink(p.others_file(), p.record());
       give_or_fail(p.state());
     },
     "not_owned", folder_of, folder_of},
    {"RecordOfRootInTheUsersFolder", Runs::as_other_user,
     [](const Places& p) {
       make_folders(p);
       write_file(p.record(), "cuando,que\n");
       chmod(p.record().c_str(), 0666);
       give_or_fail(p.state());
       give_or_fail(p.folder());
     },
     "not_owned", record_of, folder_of},
};

class RecordPlace : public ::testing::TestWithParam<HostilePlace> {
 protected:
  TempFolder temp;
};

}  // namespace

TEST_P(RecordPlace, IsRefusedWithItsReasonAndNothingChanges) {
  const HostilePlace& c = GetParam();
  if (c.runs != Runs::as_is && geteuid() != 0) {
    const char* ci = std::getenv("CI");
    if (ci && std::strcmp(ci, "true") == 0) FAIL() << "needs root to give places to another user";
    GTEST_SKIP() << "needs root to give places to another user";
  }
  chmod(temp.path.c_str(), 0755);
  Places places{temp.path};
  c.make(places);
  if (HasFatalFailure()) return;
  FolderSnapshot before = snapshot_folder(temp.path);
  std::string folder = c.folder(places);
  ChildResult run = run_in_child([&]() -> std::string {
    if (c.runs == Runs::as_other_user && !become_ordinary_user()) return "still root";
    RecordAppendNote note;
    FileError error = record_file_append(folder.c_str(), NAME, HEADER, "nueva", &note);
    return file_error_name(error) + "|" + note.place;
  });
  ASSERT_TRUE(run.finished) << run.answer;
  EXPECT_EQ(run.answer, std::string(c.error) + "|" + c.place(places));
  EXPECT_EQ(snapshot_changes(before, snapshot_folder(temp.path)), "");
}

INSTANTIATE_TEST_SUITE_P(Hostile, RecordPlace, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder the user's own group may write (its own: of its name, and no
// other member) is the user's alone, as a umask of 002 leaves it.
TEST(RecordPlaceOfTheUser, AFolderItsOwnGroupMayWriteIsTaken) {
  TempFolder temp;
  Places places{temp.path};
  make_folders(places);
  passwd* user = getpwuid(geteuid());
  group* own = user ? getgrgid(user->pw_gid) : nullptr;
  if (!own || std::strcmp(own->gr_name, user->pw_name) != 0 || own->gr_mem[0])
    GTEST_SKIP() << "the user has no group of its own";
  chmod(places.state().c_str(), 0775);
  chmod(places.folder().c_str(), 0770);
  RecordAppendNote note;
  EXPECT_EQ(
      file_error_name(record_file_append(places.folder().c_str(), NAME, HEADER, "nueva", &note)),
      "none");
  EXPECT_EQ(read_file(places.record()), "cuando,que\nnueva\n");
}

// Reading follows a link the user made, but only to a regular file of a disk:
// never a FIFO, a device or a file of the kernel's.
TEST(RecordRead, FollowsALinkOnlyToARegularFileOfADisk) {
  TempFolder temp;
  write_file(temp.path + "/real.csv", "a\nb\n");
  std::filesystem::create_symlink(temp.path + "/real.csv", temp.path + "/enlace.csv");
  ASSERT_EQ(mkfifo((temp.path + "/fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(temp.path + "/fifo", temp.path + "/a_fifo.csv");
  struct Case {
    std::string path;
    const char* error;
    int lines;
  } cases[] = {
      {temp.path + "/enlace.csv", "none", 2},
      {temp.path + "/a_fifo.csv", "not_regular", 0},
      {"/proc/self/comm", "not_regular", 0},
      {"/proc/self/status", "not_regular", 0},
      {"/dev/zero", "not_regular", 0},
      {"/sys/kernel/mm/transparent_hugepage/enabled", "not_regular", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.path.rfind("/sys/", 0) == 0 && access(c.path.c_str(), R_OK) != 0) continue;
    int lines = 0;
    FileError error = record_file_read(
        c.path.c_str(), -1,
        [](void* context, const char*, std::size_t, bool) { ++*static_cast<int*>(context); },
        &lines);
    EXPECT_EQ(file_error_name(error), c.error);
    EXPECT_EQ(lines, c.lines);
  }
}
