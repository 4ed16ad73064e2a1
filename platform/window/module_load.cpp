#include "platform/window/module_load.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/window/module_file.h"
#include "platform/window/module_probe.h"

// Where the module is installed, from the folder the program is installed in.
#ifndef MEMORILUX_MODULE_FROM_BIN
#define MEMORILUX_MODULE_FROM_BIN "../lib/memorilux"
#endif

namespace {

// Each names the module's path.
constexpr const char* MESSAGE_NO_MODULE =
    "memorilux: la ventana no está instalada en este sistema (falta %s).";
constexpr const char* MESSAGE_DAMAGED_MODULE =
    "memorilux: la ventana instalada está dañada (%s); hay que instalar memorilux de nuevo.";
constexpr const char* MESSAGE_OTHER_VERSION =
    "memorilux: la ventana instalada es de otra versión de memorilux (%s); hay que instalar "
    "memorilux de nuevo.";
constexpr const char* MESSAGE_MISSING_LIBRARY =
    "memorilux: la ventana no se puede cargar (%s): falta SDL2 u otra biblioteca que necesita.";
constexpr const char* MESSAGE_DAMAGED_LIBRARY =
    "memorilux: la ventana no se puede cargar (%s): la biblioteca %s, que necesita, está dañada.";
constexpr const char* MESSAGE_SOME_LIBRARY_DAMAGED =
    "memorilux: la ventana no se puede cargar (%s): SDL2 u otra biblioteca que necesita está "
    "dañada.";

struct Loaded {
  bool tried;
  void* handle;
  const WindowModule* module;
  std::string message;  // why there is no module
};

Loaded loaded{false, nullptr, nullptr, {}};

// The folder of the running executable, with its slash; "" when unknown.
std::string executable_folder() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  path[n] = '\0';
  const char* slash = std::strrchr(path, '/');
  return slash ? std::string(path, static_cast<size_t>(slash + 1 - path)) : std::string();
}

void say(const char* message, const std::string& path) {
  char text[PATH_MAX + 256];
  std::snprintf(text, sizeof text, message, path.c_str());
  loaded.message = text;
}

// The module beside the executable (a build tree), or where the install put
// it relative to the executable (any prefix, the Debian package's layout
// alike); the first file found is the one, and what is wrong with it is said.
const WindowModule* load_module() {
  std::string folder = executable_folder();
  std::string installed =
      std::filesystem::path(folder + MEMORILUX_MODULE_FROM_BIN "/" + WINDOW_MODULE_FILE)
          .lexically_normal();
  std::string path = folder + WINDOW_MODULE_FILE;
  ModuleFile file = folder.empty() ? ModuleFile::missing : check_module_file(path.c_str());
  if (file == ModuleFile::missing && !folder.empty()) {
    path = installed;
    file = check_module_file(path.c_str());
  }
  if (file == ModuleFile::missing) {
    say(MESSAGE_NO_MODULE, installed);
    return nullptr;
  }
  if (file == ModuleFile::damaged) {
    say(MESSAGE_DAMAGED_MODULE, path);
    return nullptr;
  }
  std::string library;
  if (probe_module(path.c_str(), &library) == ModuleProbe::damaged) {
    if (library.empty()) {
      say(MESSAGE_SOME_LIBRARY_DAMAGED, path);
    } else {
      char text[2 * PATH_MAX + 256];
      std::snprintf(text, sizeof text, MESSAGE_DAMAGED_LIBRARY, path.c_str(), library.c_str());
      loaded.message = text;
    }
    return nullptr;
  }
  loaded.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!loaded.handle) {
    // The dynamic loader names the file at fault first: the module itself
    // (damaged, or built for other libraries), or a library it needs that
    // is missing or broken.
    const char* why = dlerror();
    bool module_at_fault =
        why && std::strncmp(why, path.c_str(), path.size()) == 0 && why[path.size()] == ':';
    say(module_at_fault ? MESSAGE_DAMAGED_MODULE : MESSAGE_MISSING_LIBRARY, path);
    return nullptr;
  }
  auto entry = reinterpret_cast<WindowModuleEntry>(dlsym(loaded.handle, WINDOW_MODULE_ENTRY));
  const WindowModule* module = entry ? entry() : nullptr;
  if (!module || module->version != WINDOW_MODULE_VERSION) {
    say(MESSAGE_OTHER_VERSION, path);
    return nullptr;
  }
  return module;
}

}  // namespace

const WindowModule* window_module_load(const char** why) {
  if (!loaded.tried) {
    loaded.tried = true;
    loaded.module = load_module();
  }
  *why = loaded.message.c_str();
  return loaded.module;
}
