// Whether a file may be handed to dlopen: a shared object for this machine,
// whole. dlopen maps a file cut short as if it were whole and faults
// (SIGBUS) on the first page past its end, so a module is looked at first.
#pragma once

enum class ModuleFile {
  whole,    // an ELF shared object of this machine's kind, every part inside the file
  missing,  // no file there to read
  damaged,  // not ELF, of another machine, or cut short
};

ModuleFile check_module_file(const char* path);

// Whether the file is an ELF shared object of this machine's kind, whole or
// not: the one the dynamic loader would take among files of a name.
bool module_file_of_this_machine(const char* path);
