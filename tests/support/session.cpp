/*
 * Runs the program once from reset globals on the queued script and reports whether it returned by
 * itself. Each time the script starves, the callback queues one more cycle of leaving keys, until
 * max_leave_cycles is reached and it declines; a ScriptExhausted then becomes the result's error.
 */
#include "support/session.h"

#include "app/settings.h"
#include "app/startup.h"
#include "platform/scripted_device.h"
#include "toolkit/keyboard.h"
#include "toolkit/toolkit_state.h"

namespace {
constexpr int LEAVE_CYCLE[] = {KEY_SPACE, KEY_ESC, KEY_ESC, KEY_ENTER};
}

SessionResult run_whole_program(const std::vector<std::string>& args, int max_leave_cycles) {
  SessionResult result{false, 0, {}};
  toolkit_state = ToolkitState{0, false, 0};
  difficulty = 0;
  scripted_on_starved([&] {
    if (result.leave_cycles >= max_leave_cycles) return false;
    ++result.leave_cycles;
    for (int k : LEAVE_CYCLE) script_key(k);
    return true;
  });
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  try {
    run_program(static_cast<int>(args.size()), argv.data());
    result.ended = true;
  } catch (const ScriptExhausted& e) {
    result.error = e.what();
  }
  // The callback holds references to this function's locals, so it must be removed before they go.
  scripted_on_starved(nullptr);
  return result;
}
