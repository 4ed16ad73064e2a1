/*
 * Builds, edits and searches NUL-terminated strings. New strings get their memory through str_new,
 * so a null result from it means none was left. The editing functions work in place and return the
 * pointer they were given.
 */
#include "toolkit/strings.h"

#include <cstdint>
#include <cstring>

namespace {
bool is_blank(unsigned char c) {
  return c == 9 || c == 10 || c == 13 || c == 32;
}
bool is_white_space(unsigned char c) {
  return is_blank(c) || c == 11 || c == 12;
}
}  // namespace

OwnedString str_new(std::size_t length) {
  if (length == SIZE_MAX) return OwnedString();  // no room for the terminator
  char* p = static_cast<char*>(mem_alloc(length + 1));
  if (p) p[0] = '\0';
  return OwnedString(p);
}

OwnedString str_dup(const char* s) {
  std::size_t n = std::strlen(s);
  OwnedString copy = str_new(n);
  if (copy) std::memcpy(copy.get(), s, n + 1);
  return copy;
}

OwnedString str_concat_list(const char* const* strings, std::size_t count) {
  std::size_t total = 0, used = 0;
  while (used < count && strings[used]) total += std::strlen(strings[used++]);
  OwnedString result = str_new(total);
  if (!result) return result;
  char* out = result.get();
  for (std::size_t i = 0; i < used; ++i) {
    std::size_t n = std::strlen(strings[i]);
    std::memcpy(out, strings[i], n);
    out += n;
  }
  *out = '\0';
  return result;
}

char* str_replace_char(char* s, char from, char to) {
  if (from == '\0') return s;
  // Measured before replacing, because `to` may be NUL: text_file_read_line cuts a line at its
  // line feed this way.
  std::size_t n = std::strlen(s);
  for (std::size_t i = 0; i < n; ++i)
    if (s[i] == from) s[i] = to;
  return s;
}

char* str_delete_at(char* s, int pos) {
  int len = static_cast<int>(std::strlen(s));
  if (pos < 0 || pos >= len) return s;
  // The len - pos bytes include the terminator: deleting at 1 in "abc" moves 'c' and the NUL.
  std::memmove(s + pos, s + pos + 1, static_cast<std::size_t>(len - pos));
  return s;
}

// The gap still holds the old character: "abc" with pos 1 becomes "abbc" when max is 5, but "abb"
// when max is 3, losing its last character.
char* str_insert_gap(char* s, int pos, int max) {
  int len = static_cast<int>(std::strlen(s));
  if (pos >= 0 && pos < len)
    for (int i = len; i > pos; --i) s[i] = s[i - 1];
  s[len + 1 > max ? max : len + 1] = '\0';
  return s;
}

int str_find_char(const char* s, char c) {
  // strchr would find the terminator and answer length + 1.
  if (c == '\0') return 0;
  const char* p = std::strchr(s, c);
  return p ? static_cast<int>(p - s) + 1 : 0;
}

int str_find(const char* s, const char* sub) {
  const char* p = std::strstr(s, sub);
  return p ? static_cast<int>(p - s) + 1 : 0;
}

int first_nonblank(const char* s) {
  for (int i = 0; s[i]; ++i)
    if (!is_blank(static_cast<unsigned char>(s[i]))) return i + 1;
  return 0;
}

char* trim_right(char* s) {
  if (!s) return s;
  for (std::size_t n = std::strlen(s);
       n > 0 && is_white_space(static_cast<unsigned char>(s[n - 1])); --n)
    s[n - 1] = '\0';
  return s;
}
