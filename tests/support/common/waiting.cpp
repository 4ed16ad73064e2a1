/*
 * Polls a condition against a steady clock, so a change of the system's time does not shorten or
 * stretch the wait.
 */
#include "support/common/waiting.h"

#include <thread>

namespace {
constexpr auto CHECK_PAUSE = std::chrono::milliseconds(20);
}

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Checked before the deadline, so even a timeout of zero looks once.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(CHECK_PAUSE);
  }
}
