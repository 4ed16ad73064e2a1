// What a folder holds, all the way down, to tell whether anything in it
// changed: each entry's kind, rights, owner, names and bytes (a link's
// target, not what it leads to).
#pragma once

#include <map>
#include <string>

struct EntrySnapshot {
  unsigned mode;
  unsigned owner;
  unsigned long links;
  std::string bytes;  // a file's contents, a link's target
  bool operator==(const EntrySnapshot&) const = default;
};

using FolderSnapshot = std::map<std::string, EntrySnapshot>;

FolderSnapshot snapshot_folder(const std::string& folder);

// The entries that differ between two snapshots, one a line; empty when none.
std::string snapshot_changes(const FolderSnapshot& before, const FolderSnapshot& after);
