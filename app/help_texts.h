// The texts of the explanation section: the introduction, the topic menu and
// the four pages. Every text is a list of lines ended by a null entry, where
// an empty line writes nothing.
#pragma once

#include <cstdint>

inline constexpr int HELP_TOPIC_COUNT = 4;

// A block of lines written from its first row, each at the same column.
struct HelpText {
  uint8_t first_row;
  uint8_t column;
  const char* const* lines;
};

extern const HelpText HELP_INTRODUCTION;
extern const char* const HELP_TOPIC_ITEMS[HELP_TOPIC_COUNT + 1];  // ended by a null entry
extern const HelpText HELP_PAGES[HELP_TOPIC_COUNT];               // page of topic k at k - 1
