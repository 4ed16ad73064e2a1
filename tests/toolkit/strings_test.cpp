#include "toolkit/strings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/scripted.h"

class Strings : public ScriptedTest {};

TEST_F(Strings, NewDupConcat) {
  OwnedString empty = str_new(0);
  ASSERT_TRUE(empty);
  EXPECT_STREQ(empty.get(), "");
  EXPECT_STREQ(str_concat("Sonido", " ", "S").get(), "Sonido S");
  EXPECT_STREQ(str_concat("solo", nullptr, "ignorado").get(), "solo");
  EXPECT_STREQ(str_concat("a", "", "b").get(), "ab");
  EXPECT_STREQ(str_dup("Baja").get(), "Baja");
}

TEST_F(Strings, InsertGap) {
  char s[11] = "Baja";
  EXPECT_STREQ(str_insert_gap(s, 1, 10), "Baaja");
  char t[5] = "Baja";
  EXPECT_STREQ(str_insert_gap(t, 1, 4), "Baaj");
}
