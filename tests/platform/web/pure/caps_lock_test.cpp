#include "platform/web/pure/caps_lock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A key event as a browser sends it: its key, press or release, and the Caps
// Lock state it reports.
struct Event {
  const char* key;
  bool press;
  bool reported;
};

constexpr bool DOWN = true, UP = false, ON = true, OFF = false;

struct CapsCase {
  const char* name;
  std::vector<Event> events;
  bool on;  // the state after them, as the keyboard's light shows it
};

class CapsLock : public ::testing::TestWithParam<CapsCase> {};

TEST_P(CapsLock, FollowsTheKeyboard) {
  CapsLockState state;
  for (const Event& e : GetParam().events) caps_lock_take(state, e.key, e.press, false, e.reported);
  EXPECT_EQ(state.on, GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(
    Events, CapsLock,
    ::testing::Values(
        CapsCase{"any_key_tells_it", {{"a", DOWN, ON}}, ON},
        CapsCase{"any_key_tells_it_off", {{"a", DOWN, ON}, {"b", UP, OFF}}, OFF},
        // Chromium on X11: both of the key's events tell the state before it.
        CapsCase{"turned_off_reported_from_before",
                 {{"a", DOWN, ON}, {"CapsLock", DOWN, ON}, {"CapsLock", UP, ON}},
                 OFF},
        CapsCase{"turned_on_reported_from_before",
                 {{"a", DOWN, OFF}, {"CapsLock", DOWN, OFF}, {"CapsLock", UP, OFF}},
                 ON},
        // Its release telling the state after.
        CapsCase{"turned_on_release_after",
                 {{"a", DOWN, OFF}, {"CapsLock", DOWN, OFF}, {"CapsLock", UP, ON}},
                 ON},
        // Engines whose events tell the state after the toggle.
        CapsCase{"turned_on_reported_after",
                 {{"a", DOWN, OFF}, {"CapsLock", DOWN, ON}, {"CapsLock", UP, ON}},
                 ON},
        CapsCase{"turned_off_reported_after",
                 {{"a", DOWN, ON}, {"CapsLock", DOWN, OFF}, {"CapsLock", UP, OFF}},
                 OFF},
        // A system that sends the press alone turning it on, the release alone
        // turning it off.
        CapsCase{"press_alone_turns_on", {{"a", DOWN, OFF}, {"CapsLock", DOWN, ON}}, ON},
        CapsCase{"release_alone_turns_off", {{"a", DOWN, ON}, {"CapsLock", UP, OFF}}, OFF},
        CapsCase{"twice_reported_from_before",
                 {{"a", DOWN, OFF},
                  {"CapsLock", DOWN, OFF},
                  {"CapsLock", UP, OFF},
                  {"CapsLock", DOWN, ON},
                  {"CapsLock", UP, ON}},
                 OFF},
        // The first key of all: its own report is all there is.
        CapsCase{"first_key_caps_lock", {{"CapsLock", DOWN, ON}}, ON},
        CapsCase{"nothing_yet", {}, OFF}),
    [](const ::testing::TestParamInfo<CapsCase>& info) { return info.param.name; });

TEST(CapsLockHeld, RepeatedPressesDoNotToggle) {
  CapsLockState state;
  caps_lock_take(state, "a", true, false, false);
  caps_lock_take(state, "CapsLock", true, false, false);
  caps_lock_take(state, "CapsLock", true, true, false);
  caps_lock_take(state, "CapsLock", true, true, false);
  caps_lock_take(state, "CapsLock", false, false, false);
  EXPECT_TRUE(state.on);
}

}  // namespace
