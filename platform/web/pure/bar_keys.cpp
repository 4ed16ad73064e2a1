#include "platform/web/pure/bar_keys.h"

#include "platform/cp437.h"
#include "platform/key_names.h"

namespace {

struct TakesName {
  uint8_t bit;
  const char* name;
};

constexpr TakesName TAKES_NAMES[] = {
    {PROMPT_TAKES_TEXT, "text"}, {PROMPT_ASKS_NUMBER, "number"}, {PROMPT_TAKES_ANY_KEY, "any"}};

// The key's name in UTF-8; empty for a key without one.
std::string utf8_name(KeyCode code) {
  std::string text;
  const char* name = key_name(code);
  for (const char* c = name ? name : ""; *c; ++c) {
    char bytes[4];
    text.append(bytes, static_cast<std::size_t>(cp437_to_utf8(static_cast<uint8_t>(*c), bytes)));
  }
  return text;
}

}  // namespace

std::string bar_key_names(const PromptKeys& told) {
  std::string names;
  for (int i = 0; i < PROMPT_KEYS_ROOM && told.keys[i]; ++i) {
    std::string name = utf8_name(told.keys[i]);
    if (!name.empty()) names += name + '\n';
  }
  return names;
}

std::string bar_takes_names(uint8_t takes) {
  std::string names;
  for (const TakesName& t : TAKES_NAMES)
    if (takes & t.bit) names += (names.empty() ? "" : " ") + std::string(t.name);
  return names;
}

KeyCode bar_key_code(const PromptKeys& told, const char* name) {
  for (int i = 0; i < PROMPT_KEYS_ROOM && told.keys[i]; ++i)
    if (!utf8_name(told.keys[i]).empty() && utf8_name(told.keys[i]) == name) return told.keys[i];
  return 0;
}
