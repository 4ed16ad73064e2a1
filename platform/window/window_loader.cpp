#include "platform/window/window_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/leaving_hook.h"
#include "platform/window/module_file.h"
#include "platform/window/window_module.h"

// Where the module is installed, from the folder the program is installed in.
#ifndef MEMORILUX_MODULE_FROM_BIN
#define MEMORILUX_MODULE_FROM_BIN "../lib/memorilux"
#endif

namespace {

#ifdef MEMORILUX_WITHOUT_WINDOW
// A program built without SDL2 has no window module of its own to miss.
constexpr const char* MESSAGE_BUILT_WITHOUT =
    "memorilux: esta edición se construyó sin la ventana (sin SDL2); solo juega en el terminal.";
#else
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

// How the dynamic loader says that a library the module needs is missing.
constexpr const char* DLERROR_NO_LIBRARY = "cannot open shared object file";
#endif

constexpr const char* MESSAGE_NO_DISPLAY =
    "memorilux: no hay escritorio gráfico para la ventana (DISPLAY o WAYLAND_DISPLAY).";

struct Loaded {
  bool tried;
  void* handle;
  const WindowModule* module;
  std::string message;  // why there is no module
  bool window_open;
  int sound_card;  // -1 not known yet, 0 none, 1 available
};

Loaded loaded{false, nullptr, nullptr, {}, false, -1};

#ifdef MEMORILUX_WITHOUT_WINDOW
const WindowModule* load_module() {
  loaded.tried = true;
  loaded.message = MESSAGE_BUILT_WITHOUT;
  return nullptr;
}
#else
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
  if (loaded.tried) return loaded.module;
  loaded.tried = true;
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
  loaded.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!loaded.handle) {
    const char* why = dlerror();
    bool no_library = why && std::strstr(why, DLERROR_NO_LIBRARY);
    say(no_library ? MESSAGE_MISSING_LIBRARY : MESSAGE_DAMAGED_MODULE, path);
    return nullptr;
  }
  auto entry = reinterpret_cast<WindowModuleEntry>(dlsym(loaded.handle, WINDOW_MODULE_ENTRY));
  const WindowModule* module = entry ? entry() : nullptr;
  if (!module || module->version != WINDOW_MODULE_VERSION) {
    say(MESSAGE_OTHER_VERSION, path);
    return nullptr;
  }
  loaded.module = module;
  return module;
}
#endif

bool has_value(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

bool session_is_local() {
  return !has_value("SSH_CONNECTION") && !has_value("SSH_CLIENT") && !has_value("SSH_TTY");
}

// A desktop to open the window on. SDL_VIDEODRIVER is no display: its
// drivers without one (dummy, offscreen) show nothing.
bool has_display() {
  return has_value("DISPLAY") || has_value("WAYLAND_DISPLAY");
}

}  // namespace

bool window_wanted_by_default() {
  return !isatty(STDIN_FILENO) && !isatty(STDOUT_FILENO) && has_display();
}

bool window_device_open(const char** error_message) {
  if (!has_display()) {
    *error_message = MESSAGE_NO_DISPLAY;
    return false;
  }
  const WindowModule* module = load_module();
  if (!module) {
    *error_message = loaded.message.c_str();
    return false;
  }
  const Device* window = module->open_window(&screen_model(), run_leaving_hook, error_message);
  if (!window) return false;
  loaded.window_open = true;
  device_install(window);
  return true;
}

void window_device_close() {
  if (!loaded.window_open) return;
  loaded.window_open = false;
  loaded.module->close_window();
}

namespace {

// The module keeps to itself why a tone isn't played: no card, or one not
// ready yet; it answers at once once it knows there is none.
bool sound_card_tone(unsigned hertz, unsigned milliseconds) {
  if (loaded.sound_card < 0) loaded.sound_card = session_is_local() && load_module() ? 1 : 0;
  return loaded.sound_card == 1 && loaded.module->sound_card_tone(hertz, milliseconds);
}

const SoundCard SOUND_CARD = {sound_card_tone};

}  // namespace

const SoundCard* window_sound_card() {
  return &SOUND_CARD;
}
