// The libraries a shared object needs, as the dynamic loader would find
// them, looked at before the object is loaded: the loader maps a library cut
// short as if it were whole, and the process then faults (SIGBUS) on its
// first page past the end, the window and the sound card with it.
#pragma once

#include <string>

// Whether every library that the object at path needs, and those they need,
// is whole wherever the loader would take it from; when one is not, its path
// goes in *damaged. Libraries already loaded, and those not found (which the
// loader itself refuses), are left alone.
bool needed_libraries_whole(const char* path, std::string* damaged);
