/*
 * Writing names and looking them up go through one filter, so a name given out matches back to its
 * key by plain comparison. A prompt's keys end at the first zero code or when the array is full.
 */
#include "platform/web/pure/bar_keys.h"

#include <cstring>
#include <iterator>

#include "platform/key_names.h"

namespace {

// By the bits PROMPT_TAKES_TEXT, PROMPT_ASKS_NUMBER, PROMPT_TAKES_ANY_KEY.
constexpr const char* TAKES_NAMES[] = {"",    "text",     "number",     "text number",
                                       "any", "text any", "number any", "text number any"};
constexpr uint8_t TAKES_BITS = PROMPT_TAKES_TEXT | PROMPT_ASKS_NUMBER | PROMPT_TAKES_ANY_KEY;
// The bits index the table directly, so each combination needs its entry: 5 gives "text any".
static_assert(TAKES_BITS == 7 && std::size(TAKES_NAMES) == TAKES_BITS + 1);

// The key's name where the bar can show it: ASCII, and not too long.
const char* bar_name(KeyCode code) {
  const char* name = key_name(code);
  if (!name || std::strlen(name) > BAR_KEY_NAME_LONGEST) return nullptr;
  // The cast matters where char is signed: bytes from 0x80 up would be negative.
  for (const char* c = name; *c; ++c)
    if (static_cast<unsigned char>(*c) >= 0x80) return nullptr;
  return name;
}

}  // namespace

void bar_key_names(const PromptKeys& told, char (&out)[BAR_KEY_NAMES_ROOM]) {
  char* end = out;
  for (int i = 0; i < PROMPT_KEYS_ROOM && told.keys[i]; ++i) {
    const char* name = bar_name(told.keys[i]);
    if (!name) continue;
    std::size_t length = std::strlen(name);
    // Cannot overrun: bar_name caps the length, and the room counts a newline for each key and the
    // final zero.
    std::memcpy(end, name, length);
    end += length;
    *end++ = '\n';
  }
  *end = '\0';
}

const char* bar_takes_names(uint8_t takes) {
  return TAKES_NAMES[takes & TAKES_BITS];
}

KeyCode bar_key_code(const PromptKeys& told, const char* name) {
  for (int i = 0; i < PROMPT_KEYS_ROOM && told.keys[i]; ++i) {
    const char* own = bar_name(told.keys[i]);
    if (own && std::strcmp(own, name) == 0) return told.keys[i];
  }
  return 0;
}
