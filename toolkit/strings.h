// String helpers on NUL-terminated code page 437 strings. Owned strings live
// on the toolkit's heap; their type releases them.
#pragma once

#include <cstddef>
#include <memory>

#include "toolkit/memory.h"

struct StrDeleter {
  void operator()(char* p) const { mem_free(p); }
};
using OwnedString = std::unique_ptr<char[], StrDeleter>;

// Room for `length` characters and the terminator, empty; null when memory runs out.
OwnedString str_new(std::size_t length);
OwnedString str_dup(const char* s);

// All the strings in order, up to the first null pointer (or the last argument).
OwnedString str_concat_list(const char* const* strings, std::size_t count);
template <class... Rest>
OwnedString str_concat(const char* first, Rest... rest) {
  const char* all[] = {first, rest...};
  return str_concat_list(all, sizeof...(Rest) + 1);
}

char* str_replace_char(char* s, char from, char to);
char* str_delete_at(char* s, int pos);            // 0-based
char* str_insert_gap(char* s, int pos, int max);  // 0-based; s holds max + 1 bytes
int str_find_char(const char* s, char c);         // 1-based, 0 when absent
int str_find(const char* s, const char* sub);     // 1-based, 0 when absent
int first_nonblank(const char* s);                // 1-based, 0 when all blank
char* trim_right(char* s);
