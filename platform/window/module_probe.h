// Whether the module and the libraries it needs load whole: a library cut
// short (a damaged SDL2, say) is mapped by the dynamic loader as if it were
// whole and faults (SIGBUS) on the first page past its end, at loading or at
// any later call. So the module is loaded first in a child process, which
// looks at every file then loaded and may fault in the program's stead.
#pragma once

#include <string>

enum class ModuleProbe {
  loads,    // or fails to load, harmlessly: the program's own dlopen says why
  damaged,  // a library it needs is cut short (named in *library when known)
};

ModuleProbe probe_module(const char* path, std::string* library);
