#include "platform/window/module_file.h"

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

// The running program's own ELF header, which the linker places at the start
// of its image: the module must be of the same kind.
extern "C" const ElfW(Ehdr) __ehdr_start __attribute__((visibility("hidden")));

namespace {

// A file's descriptor, closed with it. Opened without waiting: a FIFO in
// the module's place must not hang the program.
struct OpenFile {
  int fd;
  explicit OpenFile(const char* path) : fd(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  ~OpenFile() {
    if (fd >= 0) close(fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
};

// Whether count records of size bytes from offset on lie inside a file of
// file_size bytes, without overflow.
bool inside(uint64_t offset, uint64_t count, uint64_t size, uint64_t file_size) {
  if (offset > file_size) return false;
  if (size != 0 && count > (file_size - offset) / size) return false;
  return true;
}

bool read_at(int fd, void* out, size_t length, uint64_t offset) {
  return pread(fd, out, length, static_cast<off_t>(offset)) == static_cast<ssize_t>(length);
}

bool same_kind(const ElfW(Ehdr) & h) {
  const ElfW(Ehdr)& own = __ehdr_start;
  return std::memcmp(h.e_ident, ELFMAG, SELFMAG) == 0 &&
         h.e_ident[EI_CLASS] == own.e_ident[EI_CLASS] &&
         h.e_ident[EI_DATA] == own.e_ident[EI_DATA] && h.e_machine == own.e_machine &&
         h.e_type == ET_DYN && h.e_phentsize == sizeof(ElfW(Phdr));
}

}  // namespace

ModuleFile check_module_file(const char* path) {
  OpenFile file(path);
  struct stat st {};
  if (file.fd < 0 || fstat(file.fd, &st) != 0) return ModuleFile::missing;
  uint64_t size = static_cast<uint64_t>(st.st_size);
  ElfW(Ehdr) header{};
  if (!S_ISREG(st.st_mode) || !read_at(file.fd, &header, sizeof header, 0) || !same_kind(header))
    return ModuleFile::damaged;
  if (!inside(header.e_phoff, header.e_phnum, sizeof(ElfW(Phdr)), size) ||
      (header.e_shoff != 0 && !inside(header.e_shoff, header.e_shnum, header.e_shentsize, size)))
    return ModuleFile::damaged;
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!read_at(file.fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff))
    return ModuleFile::damaged;
  for (const ElfW(Phdr) & segment : segments)
    if (segment.p_type == PT_LOAD && !inside(segment.p_offset, 1, segment.p_filesz, size))
      return ModuleFile::damaged;
  return ModuleFile::whole;
}

bool module_file_of_this_machine(const char* path) {
  OpenFile file(path);
  ElfW(Ehdr) header{};
  return file.fd >= 0 && read_at(file.fd, &header, sizeof header, 0) && same_kind(header);
}
