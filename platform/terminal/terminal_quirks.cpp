#include "platform/terminal/terminal_quirks.h"

#include <cstring>

namespace {

// How a row of the table recognises its terminals.
enum class Match { name, cursor_style, any };

struct QuirksRow {
  Match match;
  const char* name;  // for Match::name: the name, or its family ("linux" for "linux-16color")
  TerminalQuirks quirks;
};

// The first row that matches gives the quirks. The Linux console shapes its
// cursor with its own private sequence (terminfo has it only inside cvvis and
// cnorm, which also show the cursor) and can tune its bell. Elsewhere the
// cursor is shaped only where terminfo has Ss and Se (screen's description
// has neither), with the standard sequence: a steady block, and 0 for the
// terminal's own shape (Se of some descriptions forces a block instead).
constexpr QuirksRow QUIRKS[] = {
    {Match::name,
     "linux",
     {"\033[?8c", "\033[?0c", "\033[10;%p1%d]\033[11;%p2%d]", "\033[10]\033[11]", false}},
    {Match::cursor_style, nullptr, {"\033[2 q", "\033[0 q", nullptr, nullptr, false}},
    {Match::any, nullptr, {nullptr, nullptr, nullptr, nullptr, false}},
};

// The families whose keypad's Enter is a line feed outside the keypad's
// transmit mode.
constexpr const char* KEYPAD_ENTER_AS_LINE_FEED[] = {"screen", "tmux"};

// The name, or a variant of it ("linux-16color", "screen.xterm-256color").
bool same_family(const char* name, const char* family) {
  size_t n = std::strlen(family);
  return std::strncmp(name, family, n) == 0 &&
         (name[n] == '\0' || name[n] == '-' || name[n] == '.');
}

bool matches(const QuirksRow& row, const char* name, bool has_cursor_style) {
  switch (row.match) {
    case Match::name:
      return name && same_family(name, row.name);
    case Match::cursor_style:
      return has_cursor_style;
    case Match::any:
      return true;
  }
  return false;
}

}  // namespace

TerminalQuirks terminal_quirks(const char* name, bool has_cursor_style) {
  TerminalQuirks quirks{};
  for (const QuirksRow& row : QUIRKS) {
    if (matches(row, name, has_cursor_style)) {
      quirks = row.quirks;
      break;
    }
  }
  for (const char* family : KEYPAD_ENTER_AS_LINE_FEED)
    if (name && same_family(name, family)) quirks.keypad_transmit = true;
  return quirks;
}
