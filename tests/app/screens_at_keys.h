// Runs a screen with its keys handed over one at a time, keeping a copy of the
// screen as it stood each time the program asked for a key: shot i is the
// screen that key i answered, and a last shot is taken if the program asks
// for one key more than the list holds (the read then fails the test).
#pragma once

#include <functional>
#include <vector>

#include "platform/screen_model.h"
#include "platform/scripted/scripted_device.h"

inline std::vector<ScreenModel> screens_at_keys(const std::vector<int>& keys,
                                                const std::function<void()>& run) {
  std::vector<ScreenModel> shots;
  std::size_t next = 0;
  scripted_on_starved([&] {
    shots.push_back(screen_model());
    if (next == keys.size()) return false;
    script_key(keys[next++]);
    return true;
  });
  run();
  scripted_on_starved(nullptr);
  return shots;
}

// Puts a shot back on the screen model, so the usual readers see it.
inline void look_at(const ScreenModel& shot) {
  screen_model() = shot;
}
