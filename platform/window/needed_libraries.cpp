#include "platform/window/needed_libraries.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/window/module_file.h"

namespace {

// How far the search goes: the module needs SDL2, which needs a few more.
constexpr int MOST_LIBRARIES = 64;
constexpr const char* LOADER_CACHE = "/etc/ld.so.cache";
constexpr const char CACHE_MAGIC[] = "glibc-ld.so.cache1.1";
constexpr const char OLD_CACHE_MAGIC[] = "ld.so-1.7.0";
// The loader's own folders, after its cache.
constexpr const char* DEFAULT_FOLDERS[] = {
#ifdef __x86_64__
    "/lib/x86_64-linux-gnu",
    "/usr/lib/x86_64-linux-gnu",
#elif defined(__aarch64__)
    "/lib/aarch64-linux-gnu",
    "/usr/lib/aarch64-linux-gnu",
#endif
    "/lib64",
    "/usr/lib64",
    "/lib",
    "/usr/lib"};

struct OpenFile {
  int fd;
  explicit OpenFile(const char* path) : fd(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  ~OpenFile() {
    if (fd >= 0) close(fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
};

bool read_at(int fd, void* out, size_t length, uint64_t offset) {
  return pread(fd, out, length, static_cast<off_t>(offset)) == static_cast<ssize_t>(length);
}

// What an object's dynamic section names: the libraries it needs and the
// folders it asks to be searched.
struct Needs {
  std::vector<std::string> libraries;
  std::string rpath, runpath;
};

// The dynamic section read from the file itself, nothing mapped; an object
// that can't be read needs nothing (the loader refuses it on its own).
Needs read_needs(const char* path) {
  Needs needs;
  OpenFile file(path);
  ElfW(Ehdr) header{};
  if (file.fd < 0 || !read_at(file.fd, &header, sizeof header, 0) ||
      header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum > 4096)
    return needs;
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!read_at(file.fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff))
    return needs;
  // A virtual address of the object as an offset in its file.
  auto offset_of = [&](uint64_t address, uint64_t* offset) {
    for (const ElfW(Phdr) & s : segments)
      if (s.p_type == PT_LOAD && address >= s.p_vaddr && address - s.p_vaddr < s.p_filesz) {
        *offset = s.p_offset + (address - s.p_vaddr);
        return true;
      }
    return false;
  };
  for (const ElfW(Phdr) & s : segments) {
    if (s.p_type != PT_DYNAMIC || s.p_filesz > (1u << 20)) continue;
    std::vector<ElfW(Dyn)> entries(s.p_filesz / sizeof(ElfW(Dyn)));
    if (!read_at(file.fd, entries.data(), entries.size() * sizeof(ElfW(Dyn)), s.p_offset))
      return needs;
    uint64_t strtab = 0, strsz = 0;
    for (const ElfW(Dyn) & e : entries) {
      if (e.d_tag == DT_STRTAB) strtab = e.d_un.d_ptr;
      if (e.d_tag == DT_STRSZ) strsz = e.d_un.d_val;
    }
    uint64_t at = 0;
    if (strsz == 0 || strsz > (1u << 24) || !offset_of(strtab, &at)) return needs;
    std::string strings(strsz, '\0');
    if (!read_at(file.fd, strings.data(), strsz, at)) return needs;
    auto text = [&](uint64_t index) {
      return index < strsz ? std::string(strings.c_str() + index) : std::string();
    };
    for (const ElfW(Dyn) & e : entries) {
      if (e.d_tag == DT_NEEDED) needs.libraries.push_back(text(e.d_un.d_val));
      if (e.d_tag == DT_RPATH) needs.rpath = text(e.d_un.d_val);
      if (e.d_tag == DT_RUNPATH) needs.runpath = text(e.d_un.d_val);
    }
  }
  return needs;
}

// A search path's folders, $ORIGIN standing for the object's own folder.
std::vector<std::string> folders_of(const std::string& list, const std::string& origin) {
  std::vector<std::string> folders;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string folder = list.substr(start, end - start);
    for (const char* name : {"${ORIGIN}", "$ORIGIN"})
      for (size_t at; (at = folder.find(name)) != std::string::npos;)
        folder.replace(at, std::strlen(name), origin);
    if (!folder.empty()) folders.push_back(folder);
    start = end + 1;
  }
  return folders;
}

// The loader's cache: the path it gives for a library's name, for each of
// the entries of that name (one per kind of machine).
std::vector<std::string> cached_paths(const std::string& name) {
  std::vector<std::string> paths;
  OpenFile file(LOADER_CACHE);
  struct stat st {};
  if (file.fd < 0 || fstat(file.fd, &st) != 0 || st.st_size > (64 << 20)) return paths;
  std::string cache(static_cast<size_t>(st.st_size), '\0');
  if (!read_at(file.fd, cache.data(), cache.size(), 0)) return paths;
  size_t base = 0;
  if (cache.compare(0, sizeof OLD_CACHE_MAGIC - 1, OLD_CACHE_MAGIC) == 0) {
    // The old format's entries of 12 bytes, then the new format, aligned.
    uint32_t old_count = 0;
    if (cache.size() < 16) return paths;
    std::memcpy(&old_count, cache.data() + 12, 4);
    base = (16 + static_cast<size_t>(old_count) * 12 + 7) & ~size_t{7};
  }
  constexpr size_t HEADER = 48, ENTRY = 24;
  if (base + HEADER > cache.size() || cache.compare(base, sizeof CACHE_MAGIC - 1, CACHE_MAGIC) != 0)
    return paths;
  uint32_t count = 0;
  std::memcpy(&count, cache.data() + base + 20, 4);
  if (count > (cache.size() - base - HEADER) / ENTRY) return paths;
  auto text = [&](uint32_t offset) {
    size_t at = base + offset;
    if (at >= cache.size()) return std::string();
    return std::string(cache.c_str() + at, strnlen(cache.c_str() + at, cache.size() - at));
  };
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t key = 0, value = 0;
    std::memcpy(&key, cache.data() + base + HEADER + i * ENTRY + 4, 4);
    std::memcpy(&value, cache.data() + base + HEADER + i * ENTRY + 8, 4);
    if (text(key) == name) paths.push_back(text(value));
  }
  return paths;
}

// Where the loader takes a library's name from, in its order: the asking
// object's run path (its old form only where the new is absent), the
// library path (not for a program run with raised rights), the cache, its
// own folders. The first file that is an object of this machine is the one.
std::string find_library(const std::string& name, const Needs& asker, const std::string& origin) {
  if (name.find('/') != std::string::npos) return name;
  std::vector<std::string> candidates;
  auto add_folders = [&](const std::string& list) {
    for (const std::string& folder : folders_of(list, origin))
      candidates.push_back(folder + "/" + name);
  };
  if (asker.runpath.empty()) add_folders(asker.rpath);
  const char* library_path = std::getenv("LD_LIBRARY_PATH");
  if (library_path && getauxval(AT_SECURE) == 0) add_folders(library_path);
  add_folders(asker.runpath);
  for (const std::string& path : cached_paths(name)) candidates.push_back(path);
  for (const char* folder : DEFAULT_FOLDERS) candidates.push_back(std::string(folder) + "/" + name);
  for (const std::string& path : candidates)
    if (module_file_of_this_machine(path.c_str())) return path;
  return {};
}

bool already_loaded(const std::string& name) {
  void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return false;
  dlclose(handle);
  return true;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

bool needed_libraries_whole(const char* path, std::string* damaged) {
  std::vector<std::string> pending{path}, seen;
  while (!pending.empty() && static_cast<int>(seen.size()) < MOST_LIBRARIES) {
    std::string object = pending.back();
    pending.pop_back();
    Needs needs = read_needs(object.c_str());
    for (const std::string& name : needs.libraries) {
      if (already_loaded(name)) continue;
      std::string library = find_library(name, needs, folder_of(object));
      if (library.empty()) continue;
      bool known = false;
      for (const std::string& s : seen) known = known || s == library;
      if (known) continue;
      seen.push_back(library);
      if (check_module_file(library.c_str()) != ModuleFile::whole) {
        *damaged = library;
        return false;
      }
      pending.push_back(library);
    }
  }
  return true;
}
