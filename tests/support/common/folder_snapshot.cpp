/*
 * Records a folder tree as a map from path to entry and lists how two such maps differ.
 * snapshot_folder walks the tree and take_entry adds each path it meets. Times are not kept, so
 * rewriting a file with the same bytes shows no change.
 */
#include "support/common/folder_snapshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/common/temp_folder.h"

namespace {

// lstat describes a link itself, so a dangling one is recorded too. A path that is gone by now is
// left out.
void take_entry(FolderSnapshot& out, const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return;
  EntrySnapshot entry{static_cast<unsigned>(st.st_mode), static_cast<unsigned>(st.st_uid),
                      static_cast<unsigned long>(st.st_nlink), ""};
  if (S_ISLNK(st.st_mode)) {
    char target[4096];
    ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n > 0) entry.bytes.assign(target, static_cast<std::size_t>(n));
  } else if (S_ISREG(st.st_mode)) {
    entry.bytes = read_file(path);
  }
  out[path] = entry;
}

}  // namespace

FolderSnapshot snapshot_folder(const std::string& folder) {
  FolderSnapshot out;
  take_entry(out, folder);
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    take_entry(out, it->path().string());
  return out;
}

// Gone and changed entries come first, then new ones, each group in path order. Renaming a to b
// gives "gone: a" and "new: b".
std::string snapshot_changes(const FolderSnapshot& before, const FolderSnapshot& after) {
  std::string changes;
  for (const auto& [path, entry] : before) {
    auto found = after.find(path);
    if (found == after.end())
      changes += "gone: " + path + "\n";
    else if (!(found->second == entry))
      changes += "changed: " + path + "\n";
  }
  for (const auto& [path, entry] : after)
    if (!before.count(path)) changes += "new: " + path + "\n";
  return changes;
}
