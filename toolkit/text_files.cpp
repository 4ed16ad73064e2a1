#include "toolkit/text_files.h"

bool critical_error_handler_installed = false;

void install_critical_error_handler() { critical_error_handler_installed = true; }

OwnedString make_file_name(const char* base, const char* extension) {
  return *extension ? str_concat(base, ".", extension) : str_dup(base);
}

bool file_exists(const char*) { return false; }
