/*
 * Scores a finished game and draws its results table. score_game replays the answers in order,
 * working out each number's length again from the first one, and both game_outcome and
 * show_results take their figures from it, so that the summary and the table agree. Both cut plays
 * to LONGEST_NUMBER first, the size of their local arrays. Drawing goes through the toolkit's
 * current cursor and colours, so the order of those calls matters.
 */
#include "app/results.h"

#include <algorithm>
#include <cstring>

#include "app/screen_layout.h"
#include "platform/colours.h"
#include "toolkit/screen.h"
#include "toolkit/text.h"

const uint8_t SCORE_TABLE[LONGEST_NUMBER + 1] = {0, 0, 1, 2, 3, 5, 7, 11, 15, 22, 30, 41, 57};

namespace {

// The inside of the game's frame.

constexpr int TITLE_ROW = 3, TITLE_COLUMN = 27;
const char* const TITLE = "Resultado de la partida";

constexpr int HEADINGS_ROW = 5;
struct Heading {
  const char* text;
  int column;
};
const Heading HEADINGS[] = {{"Jugada", 5},   {"Propuesto", 15}, {"Contestado", 30},
                            {"Acierto", 45}, {"Puntos", 56},    {"Acumulado", 65}};

constexpr int FIRST_PLAY_ROW = 7;
constexpr int PLAY_COLUMN = 7, PLAY_WIDTH = 2;
constexpr int PROPOSED_COLUMN = 15;
constexpr int ANSWER_COLUMN = 30;
constexpr int RIGHT_COLUMN = 47;
constexpr int POINTS_COLUMN = 57, POINTS_WIDTH = 3;
constexpr int TOTAL_COLUMN = 67, TOTAL_WIDTH = 4;
const char* const RIGHT_TEXT = "Sí"_cp437;
const char* const WRONG_TEXT = "No";

// The last play stands on row plays + 6, so seven plays end on row 13 with the foot on row 15, and
// twelve put the foot on row 20, the last one inside the frame.
constexpr int FOOT_ROWS_BELOW_PLAYS = 8;  // one blank row under the last play
constexpr int FOOT_COLUMN = 27;
constexpr int FOOT_TOTAL_WIDTH = 1;
const char* const FOOT_TEXT = "Puntos obtenidos: ";

// A miss costs more the shorter the number was. With max_length 7, a right answer at length 3
// earns SCORE_TABLE[3] = 2 and a wrong one loses SCORE_TABLE[5] = 5. The length must lie in 1 to
// max_length, or the index can leave the table.
int play_points(uint8_t length, bool right, uint8_t max_length) {
  if (right) return SCORE_TABLE[length];
  return -SCORE_TABLE[max_length - length + 1];
}

void put_number_at(int row, int column, int value, int width) {
  place_cursor(row, column);
  put_number(static_cast<int16_t>(value), static_cast<uint16_t>(width));
}

void put_text_at(int row, int column, const char* text) {
  place_cursor(row, column);
  put_text(text);
}

}  // namespace

uint8_t next_length(uint8_t length, bool right, uint8_t max_length) {
  if (right) return length < max_length ? static_cast<uint8_t>(length + 1) : max_length;
  return length > 1 ? static_cast<uint8_t>(length - 1) : 1;
}

int score_game(const char* const* proposed, const char* const* answers, uint8_t plays,
               uint8_t first_length, uint8_t max_length, PlayScore* scores) {
  // Keep the lengths inside the score table whatever the caller passes.
  uint8_t max = std::clamp<uint8_t>(max_length, 1, LONGEST_NUMBER);
  // max is settled first because std::clamp needs a lower bound no greater than its upper one.
  uint8_t length = std::clamp<uint8_t>(first_length, 1, max);
  plays = std::min(plays, LONGEST_NUMBER);
  int total = 0;
  for (int i = 0; i < plays; ++i) {
    bool right = std::strcmp(proposed[i], answers[i]) == 0;
    // Points are taken at the length just played, before it moves. From length 3 with max 7, right
    // then wrong gives +2 at 3 and -3 at 4, a total of -1.
    int points = play_points(length, right, max);
    length = next_length(length, right, max);
    total += points;
    scores[i] = PlayScore{right, points, total};
  }
  return total;
}

GameOutcome game_outcome(const char* const* proposed, const char* const* answers, uint8_t plays,
                         uint8_t first_length, uint8_t max_length) {
  plays = std::min(plays, LONGEST_NUMBER);
  PlayScore scores[LONGEST_NUMBER];
  GameOutcome outcome{score_game(proposed, answers, plays, first_length, max_length, scores), 0, 0};
  for (int i = 0; i < plays; ++i) {
    if (!scores[i].right) continue;
    ++outcome.plays_right;
    // Capped before the cast, so that a string over 255 bytes can't wrap round to a small length.
    auto length = static_cast<uint8_t>(std::min(std::strlen(proposed[i]), std::size_t{UINT8_MAX}));
    outcome.longest_right = std::max(outcome.longest_right, length);
  }
  return outcome;
}

void show_results(const char* const* proposed, const char* const* answers, uint8_t plays,
                  uint8_t first_length, uint8_t max_length) {
  plays = std::min(plays, LONGEST_NUMBER);
  PlayScore scores[LONGEST_NUMBER];
  int total = score_game(proposed, answers, plays, first_length, max_length, scores);

  clear_box(BLACK, GAME_INSIDE_TOP, GAME_INSIDE_LEFT, GAME_INSIDE_BOTTOM, GAME_INSIDE_RIGHT);
  set_colours(BLACK, LIGHT_GREY);
  set_highlight(true);
  put_text_at(TITLE_ROW, TITLE_COLUMN, TITLE);
  set_highlight(false);

  set_colours(BLACK, GREEN);
  for (const Heading& h : HEADINGS) put_text_at(HEADINGS_ROW, h.column, h.text);

  set_colours(BLACK, LIGHT_GREY);
  for (int i = 0; i < plays; ++i) {
    int row = FIRST_PLAY_ROW + i;
    put_number_at(row, PLAY_COLUMN, i + 1, PLAY_WIDTH);
    put_text_at(row, PROPOSED_COLUMN, proposed[i]);
    put_text_at(row, ANSWER_COLUMN, answers[i]);
    put_text_at(row, RIGHT_COLUMN, scores[i].right ? RIGHT_TEXT : WRONG_TEXT);
    put_number_at(row, POINTS_COLUMN, scores[i].points, POINTS_WIDTH);
    put_number_at(row, TOTAL_COLUMN, scores[i].total, TOTAL_WIDTH);
  }

  set_colours(BLACK, GREEN);
  put_text_at(plays + FOOT_ROWS_BELOW_PLAYS, FOOT_COLUMN, FOOT_TEXT);
  set_colours(BLACK, LIGHT_GREY);
  set_highlight(true);
  // No cursor placement here: the total follows the foot text, where put_text left the cursor.
  put_number(static_cast<int16_t>(total), FOOT_TOTAL_WIDTH);
  set_highlight(false);
}
