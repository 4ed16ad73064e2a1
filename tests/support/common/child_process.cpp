/*
 * Runs test work in forked children and brings the outcome back through pipes and exit codes, with
 * helpers that change the calling process's own mounts, user and system calls. A child combines
 * these inside its work, and their order matters. give_to_ordinary_user comes before
 * become_ordinary_user, since once root is given up it changes nothing and still answers true.
 * remount_read_only acts on a mount that mount_private_tmpfs has already made.
 */
#include "support/common/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

constexpr uid_t NOBODY = 65534;
constexpr std::size_t FILL_CHUNK = 4096;

bool write_text(const char* path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  // The flush makes the write happen here, so that a refusal by the kernel shows in the result.
  return static_cast<bool>(out.flush());
}

// Root may make a mount namespace as it is; an ordinary user makes a user
// namespace first, where it is root over its own mounts.
bool enter_mount_namespace() {
  if (geteuid() == 0) return unshare(CLONE_NEWNS) == 0;
  // Both ids are read before unshare, because in the new user namespace they are unmapped until
  // the maps below are written.
  uid_t uid = geteuid();
  gid_t gid = getegid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  // An ordinary user may write gid_map only after setgroups is denied. A map of "0 1000 1" makes
  // outside id 1000 root inside, for one id.
  return write_text("/proc/self/setgroups", "deny") &&
         write_text("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         write_text("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

}  // namespace

ChildResult run_in_child(const std::function<std::string()>& work) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return ChildResult{false, "no pipe"};
  // Output still buffered at the fork would be copied into the child and could be printed twice.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) return ChildResult{false, "no fork"};
  if (pid == 0) {
    close(pipe_fds[0]);
    std::string answer = work();
    const char* p = answer.data();
    std::size_t left = answer.size();
    while (left > 0) {
      ssize_t n = write(pipe_fds[1], p, left);
      if (n <= 0) _exit(2);
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  // While the parent held this end open, its read loop would never see the end of the pipe.
  close(pipe_fds[1]);
  std::string answer;
  char buffer[4096];
  // Reads to the end before waitpid: a child whose answer overfills the pipe blocks until someone
  // reads, so waiting first would hang both.
  for (;;) {
    ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return ChildResult{WIFEXITED(status) && WEXITSTATUS(status) == 0, answer};
}

bool run_children_at_once(int count, const std::function<bool(int index)>& work) {
  int start[2];
  if (pipe(start) != 0) return false;
  std::fflush(nullptr);
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    pid_t pid = fork();
    if (pid < 0) break;
    if (pid == 0) {
      // A copy of the write end left open in a child would keep the pipe from ending, and the
      // children would wait forever.
      close(start[1]);
      char go;
      // Every child waits for the end of the pipe, which comes when the
      // parent has made them all.
      if (read(start[0], &go, 1) != 0) _exit(3);
      _exit(work(i) ? 0 : 1);
    }
    children.push_back(pid);
  }
  close(start[0]);
  close(start[1]);
  // After a failed fork the children already made are still released and reaped, but the result is
  // false.
  bool all = static_cast<int>(children.size()) == count;
  for (pid_t pid : children) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    all = all && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return all;
}

bool mount_private_tmpfs(const std::string& folder, std::size_t bytes) {
  if (!enter_mount_namespace()) return false;
  // Nothing mounted here may spread to the namespace it came from.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  return mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

bool remount_read_only(const std::string& folder) {
  return mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool become_ordinary_user() {
  if (geteuid() != 0) return true;
  // Groups go first, because after setuid the process no longer has the right to change them.
  return setgroups(0, nullptr) == 0 && setgid(NOBODY) == 0 && setuid(NOBODY) == 0;
}

// The jump falls through to the error on a match and otherwise skips one instruction, to the
// allow.
bool fail_system_call(long number, int error) {
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(number), 0, 1),
      BPF_STMT(BPF_RET | BPF_K,
               SECCOMP_RET_ERRNO | (static_cast<uint32_t>(error) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

bool give_to_ordinary_user(const std::string& path) {
  if (geteuid() != 0) return true;
  return lchown(path.c_str(), NOBODY, NOBODY) == 0;
}

bool fill_file_system(const std::string& folder) {
  std::string path = folder + "/relleno";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  char zeros[FILL_CHUNK] = {};
  ssize_t n = 0;
  while ((n = write(fd, zeros, sizeof zeros)) > 0) {
  }
  // Only ENOSPC counts as full; the file stays behind to keep the room taken.
  bool full = n < 0 && errno == ENOSPC;
  return close(fd) == 0 && full;
}
