/*
 * Plays whole runs of the program against the scripted device and observes them through hooks.
 * When the script runs dry, the starved hook asks the player for keys, then falls back on the
 * leaving cycle until its limit; after that the run ends in ScriptExhausted, which becomes the
 * result's error. The key watch and the answering of shown numbers are separate hooks, set up
 * before the run. The watch is one global, so only one can be in place at a time.
 */
#include "support/app/session.h"

#include <filesystem>
#include <system_error>

#include "app/game.h"
#include "app/settings.h"
#include "app/startup.h"
#include "platform/device.h"
#include "platform/screen_model.h"
#include "platform/scripted/scripted_device.h"
#include "toolkit/keyboard.h"
#include "toolkit/toolkit_state.h"

namespace {

constexpr int LEAVE_CYCLE[] = {KEY_SPACE, KEY_ESC, KEY_ESC, KEY_ENTER};

// The game's play window shows its number on this row, between these columns.
constexpr int NUMBER_ROW = 11, NUMBER_FIRST_COLUMN = 29, NUMBER_LAST_COLUMN = 51;

struct Watch {
  Device watched;  // the device under the watch
  Device shown;    // the watch itself, as installed
  std::function<void(int)> on_read;
};
Watch watch;

int watched_read_key() {
  int key = watch.watched.read_key();
  if (watch.on_read) watch.on_read(key);
  return key;
}

bool watched_key_waiting() {
  return script_keys_left() == 0 || watch.watched.key_waiting();
}

}  // namespace

SessionResult run_whole_program(const std::vector<std::string>& args, int max_leave_cycles,
                                SessionPlayer player) {
  SessionResult result{false, 0, {}};
  toolkit_state = ToolkitState{0, false, 0};
  difficulty = 0;
  history_enabled = false;
  // The hook holds references to this call's locals, so it is taken off again before the function
  // returns. Answering false is what lets the script count as exhausted.
  scripted_on_starved([&] {
    if (player && player()) return true;
    if (result.leave_cycles >= max_leave_cycles) return false;
    ++result.leave_cycles;
    for (int k : LEAVE_CYCLE) script_key(k);
    return true;
  });
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  // A C program expects argv[argc] to be null; the count passed on leaves this entry out.
  argv.push_back(nullptr);
  try {
    run_program(static_cast<int>(args.size()), argv.data());
    result.ended = true;
  } catch (const ScriptExhausted& e) {
    result.error = e.what();
  }
  scripted_on_starved(nullptr);
  return result;
}

void watch_session_keys(std::function<void(int key)> on_read) {
  // When the watch is already installed, the device under it is kept. Copying the watch over
  // itself would make watched_read_key call itself without end.
  if (&device() != &watch.shown) watch.watched = device();
  watch.shown = watch.watched;
  watch.shown.read_key = watched_read_key;
  watch.shown.key_waiting = watched_key_waiting;
  watch.on_read = std::move(on_read);
  device_install(&watch.shown);
}

std::string number_on_show(unsigned milliseconds) {
  if (milliseconds != NUMBER_SHOWN_MS || !cursor_is_hidden(screen_model())) return {};
  // Both columns belong to the field, hence the + 1: 51 - 29 + 1 = 23 cells.
  std::string text =
      screen_text(NUMBER_ROW, NUMBER_FIRST_COLUMN, NUMBER_LAST_COLUMN - NUMBER_FIRST_COLUMN + 1);
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.find_first_not_of("0123456789") != std::string::npos) return {};
  return text;
}

// With plays "WA", the first number gets a bare Enter, the second Esc, and the third is typed
// back. The hook keeps its own copy of the plays but only a pointer to the count, so the count
// must outlive the hook.
void answer_plays(const std::string& plays, std::size_t* answered) {
  *answered = 0;
  scripted_on_delay([plays, answered](unsigned ms) {
    std::string number = number_on_show(ms);
    if (number.empty()) return;
    char play = *answered < plays.size() ? plays[*answered] : 'R';
    ++*answered;
    if (play == 'R') script_text(number.c_str());
    script_key(play == 'A' ? KEY_ESC : KEY_ENTER);
  });
}

long open_file_count() {
  std::error_code error;
  long n = 0;
  // The iterator's own descriptor is among those counted, so compare two counts instead of reading
  // one as exact.
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error))
    ++n;
  return n;
}
