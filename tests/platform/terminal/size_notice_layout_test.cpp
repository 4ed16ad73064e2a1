/*
 * Checks where the notice about a too small window is placed and how its text is wrapped. lay_out
 * turns the layout for a given area into a list of Placed rows, which the parameterised cases
 * compare whole: position, text and number of rows. The functions below that layout,
 * size_holds_screen and wrap_words, are then tested directly at their limits.
 */
#include "platform/terminal/size_notice_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Placed {
  int row, col;
  std::string text;
  bool operator==(const Placed&) const = default;
};

// GoogleTest finds this by the argument's type and uses it in failure messages.
void PrintTo(const Placed& p, std::ostream* os) {
  *os << "(" << p.row << "," << p.col << ") \"" << p.text << "\"";
}

std::vector<Placed> lay_out(int rows, int cols) {
  SizeNoticeLayout layout;
  size_notice_lay_out(layout, rows, cols);
  std::vector<Placed> placed;
  for (int i = 0; i < layout.count; ++i)
    placed.push_back({layout.rows[i].row, layout.rows[i].col, layout.rows[i].text});
  return placed;
}

struct Case {
  const char* name;
  int rows, cols;
  std::vector<Placed> expected;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name << " (" << c.rows << "x" << c.cols << ")";
}

class SizeNoticeCases : public testing::TestWithParam<Case> {};

// Half the free space goes before the text, rounded down: 76 characters in 80 columns start at (80
// - 76) / 2 = 2, and two rows in 24 start at row 11.
TEST_P(SizeNoticeCases, ShowsTheFirstVersionThatFitsCentred) {
  const Case& c = GetParam();
  EXPECT_EQ(lay_out(c.rows, c.cols), c.expected);
}

// The case names become parts of test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Areas, SizeNoticeCases,
    testing::Values(
        Case{"OneRowShortWrapsTheWholeText",
             24,
             80,
             {{11, 2,
               "Memorilux necesita una ventana de 80 columnas y 25 filas. Agranda la ventana"},
              {12, 34, "para seguir."}}},
        Case{"NarrowButTall",
             10,
             40,
             {{3, 2, "Memorilux necesita una ventana de 80"},
              {4, 0, "columnas y 25 filas. Agranda la ventana"},
              {5, 14, "para seguir."}}},
        Case{"TooLowForTheLongOneTakesTheShort",
             1,
             50,
             {{0, 4, "Memorilux necesita 80 columnas y 25 filas."}}},
        Case{"OnlyTheShortestFits", 2, 20, {{0, 3, "Necesita 80x25"}}},
        Case{"NothingFitsCutsTheLastOne", 1, 5, {{0, 0, "Neces"}}},
        Case{"WiderThanTheScreenStaysAtItsWidth",
             3,
             200,
             {{0, 62,
               "Memorilux necesita una ventana de 80 columnas y 25 filas. Agranda la ventana"},
              {1, 94, "para seguir."}}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Rows come first, then columns, and both limits are inclusive.
TEST(SizeNotice, HoldsTheScreenOnlyAtEightyByTwentyFiveOrMore) {
  EXPECT_TRUE(size_holds_screen(25, 80));
  EXPECT_TRUE(size_holds_screen(30, 100));
  EXPECT_FALSE(size_holds_screen(24, 80));
  EXPECT_FALSE(size_holds_screen(25, 79));
}

// "abcdefgh" is cut at the width of 5 and its "fgh" is dropped, not carried over, so the third row
// is just "c".
TEST(WrapWords, CutsALongWordAndSkipsRunsOfSpaces) {
  char rows[4][SIZE_NOTICE_MAX_WIDTH + 1];
  ASSERT_EQ(wrap_words("  ab   abcdefgh c ", 5, rows, 4), 3);
  EXPECT_STREQ(rows[0], "ab");
  EXPECT_STREQ(rows[1], "abcde");
  EXPECT_STREQ(rows[2], "c");
}

// The result counts the rows needed, 3 here, even when only one can be stored, so a caller can
// tell that the text didn't fit.
TEST(WrapWords, CountsEveryRowButKeepsOnlyTheFirst) {
  char rows[1][SIZE_NOTICE_MAX_WIDTH + 1];
  EXPECT_EQ(wrap_words("one two three", 3, rows, 1), 3);
  EXPECT_STREQ(rows[0], "one");
  EXPECT_EQ(wrap_words("", 3, rows, 1), 0);
}

}  // namespace
