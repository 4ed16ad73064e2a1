/*
 * Checks the string helpers: building owned strings, editing a buffer in place, and searching.
 * Builders return a null owner when memory runs out, editors return the buffer they were given,
 * and searches return positions counted from 1, with 0 for nothing found. The edit positions, in
 * contrast, count from 0.
 */
#include "toolkit/strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "support/toolkit/toolkit_fixture.h"
#include "toolkit/text.h"

class Strings : public ToolkitTest {};

TEST_F(Strings, NewDupConcat) {
  // Length 0 still gives a real block, which already holds the empty string.
  OwnedString empty = str_new(0);
  ASSERT_TRUE(empty);
  EXPECT_STREQ(empty.get(), "");
  EXPECT_STREQ(str_concat("Sonido", " ", "S").get(), "Sonido S");
  // The null pointer ends the list, so the third text is left out; an empty text, as two lines
  // below, does not end it.
  EXPECT_STREQ(str_concat("solo", nullptr, "ignorado").get(), "solo");
  EXPECT_STREQ(str_concat("solo").get(), "solo");
  EXPECT_STREQ(str_concat("a", "", "b").get(), "ab");
  EXPECT_STREQ(str_dup("Baja").get(), "Baja");
  EXPECT_STREQ(str_dup("").get(), "");
}

TEST_F(Strings, NewHasRoomForTheLengthAndTheTerminator) {
  // Under the address sanitizer a buffer one byte short fails here.
  constexpr std::size_t LENGTH = 37;
  OwnedString s = str_new(LENGTH);
  ASSERT_TRUE(s);
  std::memset(s.get(), 'x', LENGTH);
  s[LENGTH] = '\0';
  EXPECT_EQ(std::strlen(s.get()), LENGTH);
}

TEST_F(Strings, OutOfMemoryGivesNullAndLeaksNothing) {
  long live = mem_live_blocks();
  // Applies to one allocation ahead, so it is set again before each call that has to fail.
  mem_fail_at(1);
  EXPECT_FALSE(str_new(10));
  mem_fail_at(1);
  EXPECT_FALSE(str_dup("Baja"));
  mem_fail_at(1);
  EXPECT_FALSE(str_concat("Leyendo", "... "));
  EXPECT_FALSE(str_new(SIZE_MAX));  // length + 1 would wrap to nothing
  EXPECT_EQ(mem_live_blocks(), live);
}

TEST_F(Strings, InPlaceEdits) {
  struct Case {
    const char* name;
    const char* before;
    char* (*edit)(char*);
    const char* after;
  };
  // The last argument of str_insert_gap is the longest length allowed. Opening a gap at 1 repeats
  // the 'a' there, giving "Baaja"; at the limit of 4 the last letter is pushed out and "Baaj"
  // remains. Positions at the terminator or before the start delete nothing.
  const Case cases[] = {
      {"delete inside", "Baja", [](char* s) { return str_delete_at(s, 1); }, "Bja"},
      {"delete last", "Baja", [](char* s) { return str_delete_at(s, 3); }, "Baj"},
      {"delete at end", "Baja", [](char* s) { return str_delete_at(s, 4); }, "Baja"},
      {"delete before start", "Baja", [](char* s) { return str_delete_at(s, -1); }, "Baja"},
      {"gap with room", "Baja", [](char* s) { return str_insert_gap(s, 1, 10); }, "Baaja"},
      {"gap when full", "Baja", [](char* s) { return str_insert_gap(s, 1, 4); }, "Baaj"},
      {"gap at start when full", "Baja", [](char* s) { return str_insert_gap(s, 0, 4); }, "BBaj"},
      {"gap at end", "Baja", [](char* s) { return str_insert_gap(s, 4, 10); }, "Baja"},
      {"replace", "Baja", [](char* s) { return str_replace_char(s, 'a', 'o'); }, "Bojo"},
      {"replace nothing", "Baja", [](char* s) { return str_replace_char(s, '\0', 'o'); }, "Baja"},
      {"trim", "Alta \t\r", trim_right, "Alta"},
      {"trim vertical tab and form feed", "Alta\v\f", trim_right, "Alta"},
      {"trim all white", " \t \n", trim_right, ""},
      {"trim empty", "", trim_right, ""},
  };
  for (const Case& c : cases) {
    char buffer[16] = {};
    std::strcpy(buffer, c.before);
    EXPECT_EQ(c.edit(buffer), buffer) << c.name;
    EXPECT_STREQ(buffer, c.after) << c.name;
  }
}

TEST_F(Strings, InsertGapAtEndLeavesRoomForTheTypedCharacter) {
  // The line editor stores the character after opening the gap.
  char s[11] = "Baja";
  str_insert_gap(s, 4, 10);
  // Position 4 held the terminator, and the string must still end behind the new character.
  s[4] = 's';
  EXPECT_STREQ(s, "Bajas");
  char full[5] = "Baja";  // exactly max + 1 bytes
  str_insert_gap(full, 4, 4);
  EXPECT_STREQ(full, "Baja");
}

TEST_F(Strings, ReplacingByTheTerminatorScansTheWholeOriginalString) {
  char s[] = "a\nb\nc";
  str_replace_char(s, '\n', '\0');
  EXPECT_STREQ(s, "a");
  // The five bytes include both replaced line feeds, so the search did not stop at the terminator
  // it had just written.
  EXPECT_EQ(std::string(s, sizeof s - 1), std::string("a\0b\0c", 5));
}

TEST_F(Strings, TrimKeepsLettersAbove127AndAcceptsNull) {
  char s[16];
  // In code page 437 the accented letter is a single byte above 127, negative where char is
  // signed, and must not be taken for white space.
  std::strcpy(s, "está  "_cp437);
  EXPECT_STREQ(trim_right(s), "está"_cp437);
  std::strcpy(s, "año\xFF");  // code 255 is not white space either
  EXPECT_STREQ(trim_right(s), "año\xFF");
  EXPECT_EQ(trim_right(nullptr), nullptr);
}

TEST_F(Strings, Searches) {
  EXPECT_EQ(str_find_char(">Salida", '>'), 1);
  EXPECT_EQ(str_find_char("E>xplica", '>'), 2);
  EXPECT_EQ(str_find_char("Alta", 'z'), 0);
  EXPECT_EQ(str_find_char("Alta", '\0'), 0);
  EXPECT_EQ(str_find_char("Dificultad Baja", 'B'), 12);
  EXPECT_EQ(str_find_char("Sí"_cp437, "í"_cp437[0]), 2);  // a byte above 127

  // Nine characters precede the slashes, so the answer is 10.
  EXPECT_EQ(str_find("Sonido S // comentario", "//"), 10);
  EXPECT_EQ(str_find("Sonido S", "//"), 0);
  // An empty search text matches at the first position.
  EXPECT_EQ(str_find("Sonido", ""), 1);
  EXPECT_EQ(str_find("/", "//"), 0);

  EXPECT_EQ(first_nonblank("  \t*"), 4);
  EXPECT_EQ(first_nonblank("   "), 0);
  EXPECT_EQ(first_nonblank(""), 0);
  EXPECT_EQ(first_nonblank("\r\nx"), 3);
  EXPECT_EQ(first_nonblank("\f"), 1);  // form feed and vertical tab are not blank here
  EXPECT_EQ(first_nonblank(" \v"), 2);
}
