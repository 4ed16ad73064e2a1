#include "platform/web/pure/web_keys.h"

#include <cstddef>
#include <cstring>

#include "platform/pc_keys.h"

namespace {

struct NamedKey {
  const char* name;
  PcKey key;
};

// The keys the DOM names by what they do, whatever the layout.
constexpr NamedKey KEYS_BY_MEANING[] = {
    {"Home", PcKey::home},      {"ArrowUp", PcKey::up},         {"PageUp", PcKey::page_up},
    {"ArrowLeft", PcKey::left}, {"ArrowRight", PcKey::right},   {"End", PcKey::end},
    {"ArrowDown", PcKey::down}, {"PageDown", PcKey::page_down}, {"Insert", PcKey::insert},
    {"Delete", PcKey::del},     {"Escape", PcKey::escape},      {"Backspace", PcKey::backspace},
    {"Tab", PcKey::tab},        {"Enter", PcKey::enter},
};

// The keys of the main block that type characters, by their place on the
// keyboard (the US layout's characters on them), for their codes with Ctrl
// or Alt; letters and digits are counted.
constexpr NamedKey KEYS_BY_PLACE[] = {
    {"Space", PcKey::space},
    {"Minus", PcKey::minus},
    {"Equal", PcKey::equals},
    {"BracketLeft", PcKey::left_bracket},
    {"BracketRight", PcKey::right_bracket},
    {"Backslash", PcKey::backslash},
    {"Semicolon", PcKey::semicolon},
    {"Quote", PcKey::quote},
    {"Backquote", PcKey::backquote},
    {"Comma", PcKey::comma},
    {"Period", PcKey::period},
    {"Slash", PcKey::slash},
};

constexpr int MAX_FUNCTION_KEY = 12;

PcKey find(const NamedKey* table, int count, const char* name) {
  for (int i = 0; i < count; ++i)
    if (std::strcmp(table[i].name, name) == 0) return table[i].key;
  return PcKey::none;
}

// "F1" to "F12".
PcKey function_key(const char* key) {
  if (key[0] != 'F' || key[1] < '1' || key[1] > '9') return PcKey::none;
  int number = key[1] - '0';
  if (key[2] >= '0' && key[2] <= '9' && key[3] == '\0')
    number = number * 10 + key[2] - '0';
  else if (key[2] != '\0')
    return PcKey::none;
  return number <= MAX_FUNCTION_KEY ? pc_function_key(number) : PcKey::none;
}

PcKey by_meaning(const char* key) {
  PcKey named = find(KEYS_BY_MEANING, sizeof KEYS_BY_MEANING / sizeof *KEYS_BY_MEANING, key);
  return named != PcKey::none ? named : function_key(key);
}

// The digit of "Digit7" or "Numpad7" after its prefix; -1 otherwise.
int digit_after(const char* code, const char* prefix) {
  std::size_t n = std::strlen(prefix);
  if (std::strncmp(code, prefix, n) != 0) return -1;
  char d = code[n];
  return d >= '0' && d <= '9' && code[n + 1] == '\0' ? d - '0' : -1;
}

// A character key held with Ctrl or Alt: the letter the layout puts on it,
// else the key at its place.
PcKey by_place(const char* key, const char* code) {
  char c = key[0] != '\0' && key[1] == '\0' ? key[0] : '\0';
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (c >= 'a' && c <= 'z') return pc_letter_key(c - 'a');
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0')
    return pc_letter_key(code[3] - 'A');
  if (int digit = digit_after(code, "Digit"); digit >= 0) return pc_digit_key(digit);
  return find(KEYS_BY_PLACE, sizeof KEYS_BY_PLACE / sizeof *KEYS_BY_PLACE, code);
}

PcModifiers held(unsigned modifiers) {
  return PcModifiers{(modifiers & WEB_SHIFT) != 0, (modifiers & WEB_CTRL) != 0,
                     (modifiers & WEB_ALT) != 0};
}

struct ModifierName {
  const char* name;
  unsigned bit;
};

constexpr ModifierName MODIFIER_NAMES[] = {{"Shift", WEB_SHIFT},
                                           {"Control", WEB_CTRL},
                                           {"Alt", WEB_ALT},
                                           {"AltGraph", WEB_ALT_GRAPH},
                                           {"CapsLock", WEB_CAPS_LOCK}};

unsigned modifier_named(const char* name, std::size_t length) {
  for (const ModifierName& m : MODIFIER_NAMES)
    if (std::strlen(m.name) == length && std::strncmp(m.name, name, length) == 0) return m.bit;
  return 0;
}

}  // namespace

unsigned web_modifiers(const char* names) {
  unsigned bits = 0;
  while (*names != '\0') {
    std::size_t length = std::strcspn(names, " ");
    bits |= modifier_named(names, length);
    names += length;
    if (*names == ' ') ++names;
  }
  return bits;
}

int web_key_code(const char* key, const char* code, unsigned modifiers) {
  PcModifiers mods = held(modifiers);
  if (PcKey named = by_meaning(key); named != PcKey::none) return pc_key_code(named, mods);
  // With Ctrl the keypad gives Ctrl and its cursor key, whatever Num Lock says.
  int pad = std::strcmp(code, "NumpadDecimal") == 0 ? -1 : digit_after(code, "Numpad");
  bool on_keypad = pad >= 0 || std::strcmp(code, "NumpadDecimal") == 0;
  if (on_keypad && mods.ctrl && !mods.alt)
    return pc_key_code(pc_keypad_cursor_key(pad), PcModifiers{false, true, false});
  // AltGr types the characters on the keys' right, whatever Ctrl and Alt the
  // system reports with it; plain and shifted characters are typed as text.
  if ((modifiers & WEB_ALT_GRAPH) || on_keypad || (!mods.ctrl && !mods.alt)) return 0;
  return pc_key_code(by_place(key, code), mods);
}

bool web_key_is_full_screen_toggle(const char* key, unsigned modifiers) {
  return pc_key_is_full_screen_toggle(by_meaning(key), held(modifiers));
}

bool web_key_is_paste(const char* key, const char* code, unsigned modifiers) {
  unsigned held = modifiers & ~WEB_CAPS_LOCK;
  bool v =
      std::strcmp(code, "KeyV") == 0 || std::strcmp(key, "v") == 0 || std::strcmp(key, "V") == 0;
  return (held == WEB_CTRL && v) || (held == WEB_SHIFT && std::strcmp(key, "Insert") == 0);
}
