// The results table that closes a complete game, and its scoring.
#pragma once

#include <cstdint>

// The longest number a game can have (that of the hardest level).
inline constexpr uint8_t LONGEST_NUMBER = 12;

// Points by number length, 0 to LONGEST_NUMBER.
extern const uint8_t SCORE_TABLE[LONGEST_NUMBER + 1];

// The length of the next number after an answer: one longer after a right
// answer, up to max_length; one shorter after a wrong one, down to 1. The
// game plays by this rule and the table scores by it.
uint8_t next_length(uint8_t length, bool right, uint8_t max_length);

// How each play of a game scored, as the table shows it.
struct PlayScore {
  bool right;
  int points;
  int total;  // running total after this play
};

// Scores the plays of a game (at most LONGEST_NUMBER) into scores, with the
// lengths recomputed from the first one, and returns the game's total.
int score_game(const char* const* proposed, const char* const* answers, uint8_t plays,
               uint8_t first_length, uint8_t max_length, PlayScore* scores);

// What a game came to: its total, the plays answered right, and the digits
// of the longest number answered right (0 for none).
struct GameOutcome {
  int total;
  uint8_t plays_right;
  uint8_t longest_right;
};

GameOutcome game_outcome(const char* const* proposed, const char* const* answers, uint8_t plays,
                         uint8_t first_length, uint8_t max_length);

void show_results(const char* const* proposed, const char* const* answers, uint8_t plays,
                  uint8_t first_length, uint8_t max_length);
