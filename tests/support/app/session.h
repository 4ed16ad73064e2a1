// Runs the whole program on the scripted device, for sweeps, fuzzing and soak
// runs. The caller queues keys first, or hands in a player that queues them
// as the program asks; when neither has any, the session feeds a cycle of keys
// that leaves any screen (Space, Esc, Esc, Enter) a bounded number of times,
// so a run shows that the program can always still be left.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct SessionResult {
  bool ended;         // run_program returned
  int leave_cycles;   // cycles of leaving keys it took
  std::string error;  // why it did not end, when it did not
};

inline constexpr int DEFAULT_LEAVE_CYCLES = 200;

// Asked first whenever the program needs a key and none is queued: it queues
// keys and answers true, or answers false and the leaving keys come instead.
using SessionPlayer = std::function<bool()>;

// Resets the settings (the record of games off) and toolkit globals, then
// runs the program with the given arguments (argv[0] included) on the
// already installed scripted device.
SessionResult run_whole_program(const std::vector<std::string>& args,
                                int max_leave_cycles = DEFAULT_LEAVE_CYCLES,
                                SessionPlayer player = nullptr);

// Puts a watch over the installed scripted device: every key the program reads is
// handed to on_read, while the screen still shows what the program showed
// when it asked. A prompt that polls (the line editor) finds a key waiting
// whenever none is queued, so it reads at once and starves the script there,
// instead of idling through the scripted device's polls first. Installing the
// scripted device again removes the watch.
void watch_session_keys(std::function<void(int key)> on_read);

// The number the game shows, read off its row while the one-second display
// waits (called from the scripted device's delay hook); empty when the wait
// is something else, such as a tone. The display is told by the game's own
// NUMBER_SHOWN_MS, not by the screen: where memory runs out the play's frame
// may stay as it was, and a tone may sound over digits on that row. What the
// display lasts is pinned apart (contract.h, checked by the game's test).
std::string number_on_show(unsigned milliseconds);

// Answers the numbers the game shows as the plays say, one letter for each
// play over all games: R types the number back, W leaves the field empty (a
// wrong answer), A presses Esc (to abandon); past the last letter every
// answer is right. *answered counts the numbers answered. It is the
// scripted device's delay hook until another is set.
void answer_plays(const std::string& plays, std::size_t* answered);

// How many files the process has open: a stream that a run leaves open stays
// counted after it.
long open_file_count();
