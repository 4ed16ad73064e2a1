// The results table: its layout, its colours and the score of every play.
#include "app/results.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/screen_model.h"
#include "support/app/app_fixture.h"
#include "toolkit/screen.h"

namespace {

// Play i, counted from 0, goes on row 7 + i, two rows below the headings on row 5. Twelve plays,
// the most in these cases, reach row 18 and put the total on row 20.
constexpr int FIRST_PLAY_ROW = 7;

// The three vectors need an entry for each letter of answers: the test takes the number of plays
// from that string and indexes them without a check.
struct ResultsCase {
  const char* name;
  int max_length;
  int first_length;
  std::string answers;  // one letter a play: R right, W wrong (an empty answer), Z a leading zero
  // A right answer adds a digit up to max_length and a wrong one takes a digit off down to 1.
  // "WRRWWWZ" from 7 with a maximum of 7 gives 7, 6, 7, 7, 6, 5, 4.
  std::vector<int> lengths;
  std::vector<int> points;
  std::vector<int> totals;
};

// Lengths, points and running totals worked out by hand from the score table.
const ResultsCase CASES[] = {
    {"AllWrongFromThree",
     7,
     3,
     "WWWWWWW",
     {3, 2, 1, 1, 1, 1, 1},
     {-5, -7, -11, -11, -11, -11, -11},
     {-5, -12, -23, -34, -45, -56, -67}},
    {"AllRightFromThree",
     7,
     3,
     "RRRRRRR",
     {3, 4, 5, 6, 7, 7, 7},
     {2, 3, 5, 7, 11, 11, 11},
     {2, 5, 10, 17, 28, 39, 50}},
    {"WrongAtTheLongestCostsNothing",
     7,
     7,
     "WRRWWWZ",
     {7, 6, 7, 7, 6, 5, 4},
     {0, 7, 11, 0, -1, -2, -3},
     {0, 7, 18, 18, 17, 15, 12}},
    {"RightAtOneEarnsNothing",
     10,
     2,
     "WRWWRRRRRR",
     {2, 1, 2, 1, 1, 2, 3, 4, 5, 6},
     {-22, 0, -22, -30, 0, 1, 2, 3, 5, 7},
     {-22, -22, -44, -74, -74, -73, -71, -68, -63, -56}},
    {"HighestScore",
     12,
     12,
     "RRRRRRRRRRRR",
     std::vector<int>(12, 12),
     std::vector<int>(12, 57),
     {57, 114, 171, 228, 285, 342, 399, 456, 513, 570, 627, 684}},
    {"LowestScore",
     12,
     1,
     "WWWWWWWWWWWW",
     std::vector<int>(12, 1),
     std::vector<int>(12, -57),
     {-57, -114, -171, -228, -285, -342, -399, -456, -513, -570, -627, -684}},
};

void PrintTo(const ResultsCase& c, std::ostream* os) {
  *os << c.name;
}

class Results : public AppTest, public ::testing::WithParamInterface<ResultsCase> {};

// A value wider than the field comes back whole. The max keeps the count of spaces from going
// negative, which would turn into a huge string size.
std::string right_aligned(int value, int width) {
  std::string s = std::to_string(value);
  return std::string(std::max(0, width - static_cast<int>(s.size())), ' ') + s;
}

// The table gets only the first and longest lengths, so the expected points check the length that
// each play had.
TEST_P(Results, EveryRowIsScoredWithTheLengthItsNumberHad) {
  const ResultsCase& c = GetParam();
  int plays = static_cast<int>(c.answers.size());
  std::vector<std::string> proposed, answers;
  for (int i = 0; i < plays; ++i) {
    // The source has twelve digits, enough for the longest length in the cases. A length of 3
    // gives "987".
    proposed.push_back(std::string("987654321098").substr(0, c.lengths[i]));
    char kind = c.answers[i];
    // Z has the same numeric value as the number proposed, yet row 355 expects "No" for it: digits
    // are compared as text.
    answers.push_back(kind == 'R' ? proposed[i] : kind == 'Z' ? "0" + proposed[i] : "");
  }
  // The pointers are taken only once both string vectors are full. A later push_back could move
  // the strings and leave earlier pointers dangling.
  std::vector<const char*> p, a;
  for (int i = 0; i < plays; ++i) {
    p.push_back(proposed[i].c_str());
    a.push_back(answers[i].c_str());
  }
  show_results(p.data(), a.data(), static_cast<uint8_t>(plays),
               static_cast<uint8_t>(c.first_length), static_cast<uint8_t>(c.max_length));

  for (int i = 0; i < plays; ++i) {
    int row = FIRST_PLAY_ROW + i;
    SCOPED_TRACE("play " + std::to_string(i + 1));
    EXPECT_EQ(screen_text(row, 7, 2), right_aligned(i + 1, 2));
    EXPECT_EQ(row_trimmed(row, 15, 15), proposed[i]);
    EXPECT_EQ(row_trimmed(row, 30, 15), answers[i]);
    EXPECT_EQ(row_utf8(row, 47, 2), c.answers[i] == 'R' ? "Sí" : "No");
    EXPECT_EQ(screen_text(row, 57, 3), right_aligned(c.points[i], 3));
    // Four columns just hold the extremes: "-684" fills the field and 5 is shown after three
    // spaces.
    EXPECT_EQ(screen_text(row, 67, 4), right_aligned(c.totals[i], 4));
    EXPECT_EQ(fg_at(row, 67), 7);
  }
  // One blank row, then the total of the game in white.
  int foot = FIRST_PLAY_ROW + plays + 1;
  EXPECT_TRUE(is_blank_box(foot - 1, 1, foot - 1, 78));
  std::string total = std::to_string(c.totals.back());
  EXPECT_EQ(row_trimmed(foot), std::string(27, ' ') + "Puntos obtenidos: " + total);
  EXPECT_EQ(fg_at(foot, 27), 2);
  // The 27 spaces and the 18 characters of the label put the first character of the total, its
  // minus sign included, in column 45.
  EXPECT_EQ(fg_at(foot, 45), 15);
  EXPECT_EQ(fg_at(foot, 45 + static_cast<int>(total.size()) - 1), 15);
}

INSTANTIATE_TEST_SUITE_P(Examples, Results, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

class ResultsLayout : public AppTest {};

TEST_F(ResultsLayout, TitleAndHeadingsInTheirColoursOverAClearedFrameInside) {
  // Leftovers of the game inside the frame, and the frame's own border.
  clear_box(4, 2, 1, 20, 78);
  set_colours(4, 7);
  place_cursor(1, 0);
  put_text("frame");
  // Starting from length 1, the right "5" leads to two digits, and "16" for "61" is wrong, which
  // brings the third number back to one digit.
  const char* proposed[] = {"5", "61", "7"};
  const char* answers[] = {"5", "16", "7"};
  show_results(proposed, answers, 3, 1, 7);

  EXPECT_EQ(row_trimmed(1), "frame");
  EXPECT_EQ(row_trimmed(3), std::string(27, ' ') + "Resultado de la partida");
  EXPECT_EQ(fg_at(3, 27), 15);
  EXPECT_EQ(row_trimmed(5),
            "     Jugada    Propuesto      Contestado     Acierto    Puntos   "
            "Acumulado");
  EXPECT_EQ(fg_at(5, 5), 2);
  // The last heading starts in column 65, so both ends of the heading row are checked for colour.
  EXPECT_EQ(fg_at(5, 65), 2);
  EXPECT_EQ(fg_at(7, 15), 7);
  EXPECT_EQ(row_utf8(8, 47, 2), "No");
  // Three plays put the total on row 11, so everything from row 12 to the bottom of the inside
  // must have been cleared of the leftovers.
  EXPECT_TRUE(is_blank_box(12, 1, 20, 78));
  EXPECT_TRUE(is_blank_box(2, 1, 2, 78));
  EXPECT_TRUE(is_blank_box(4, 1, 4, 78));
  // Nothing stays in white after the table.
  EXPECT_EQ(screen_model().attr & ATTR_HIGH_INTENSITY, 0);
}

}  // namespace
