// Waiting for what the tests can only look at again and again (a screen, a
// file, a process): a check, then a short sleep, until it holds.
#pragma once

#include <chrono>
#include <functional>

// Waits until the condition holds (checked every 20 ms); false after the timeout.
bool wait_until(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
