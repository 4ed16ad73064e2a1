// Work done in a forked child, for tests that change what a process can't
// change back: its mounts, its user. What the child's work answers comes back
// as text; the child never returns into the test framework.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct ChildResult {
  bool finished;       // the work returned, and the child exited normally
  std::string answer;  // what it returned
};

ChildResult run_in_child(const std::function<std::string()>& work);

// Runs the work in `count` forked children that all start it at the same
// moment, each with its index; true when every child's work returned true.
bool run_children_at_once(int count, const std::function<bool(int index)>& work);

// In a child only. Mounts a fresh tmpfs of the given size on the folder, in a
// mount namespace of the child's own (inside a user namespace when not root),
// so nothing outside sees it; false when this system allows neither.
bool mount_private_tmpfs(const std::string& folder, std::size_t bytes);
// Makes that mount read-only.
bool remount_read_only(const std::string& folder);

// In a child only: gives up root for the user nobody, whose rights the
// permission bits limit; true when the child is (now) an ordinary user.
bool become_ordinary_user();

// In a child only: from now on the system call `number` (__NR_x) fails with
// the error given, as on a system that lacks it (ENOLCK for flock on a file
// system without locks); false when the filter can't be set.
bool fail_system_call(long number, int error);

// Gives the file or folder (not a link's target) to the user nobody, the
// user become_ordinary_user makes of root; true when done or not root.
bool give_to_ordinary_user(const std::string& path);

// Fills the free room of the file system that holds the folder with a file
// of its own; false when it could not be filled.
bool fill_file_system(const std::string& folder);
