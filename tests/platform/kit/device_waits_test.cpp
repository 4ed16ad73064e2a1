#include "platform/kit/device_waits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace {

// What happens during one wait of a fake device: how long it lasts (-1: the
// whole timeout) and what it brings.
struct Event {
  int lasts_ms;
  int key;    // 0: none
  int seen;   // -1: unchanged, else the screen's new state
  bool stop;  // the program was stopped and continued meanwhile
};

struct Fake {
  std::unique_ptr<KeyQueue> keys = std::make_unique<KeyQueue>();
  std::deque<Event> events;
  std::string log;  // P: presented; W<timeout>: waited
  uint64_t now = 1000;
  bool seen = true;
  unsigned stops = 0;
};

Fake* fake = nullptr;

void present() {
  fake->log += "P ";
}

void pump(int timeout_ms) {
  fake->log += "W" + std::to_string(timeout_ms) + " ";
  ASSERT_FALSE(fake->events.empty()) << "a wait with nothing to come would last for ever";
  Event e = fake->events.front();
  fake->events.pop_front();
  fake->now += static_cast<uint64_t>(e.lasts_ms < 0 ? timeout_ms : e.lasts_ms);
  if (e.key) key_queue_push(*fake->keys, &e.key, 1);
  if (e.seen >= 0) fake->seen = e.seen != 0;
  if (e.stop) ++fake->stops;
}

bool screen_seen() {
  return fake->seen;
}
unsigned stops() {
  return fake->stops;
}
uint64_t now_ms() {
  return fake->now;
}

class DeviceWaitsTest : public testing::Test {
 protected:
  Fake f;
  DeviceWaits w{nullptr, present, pump, screen_seen, stops, now_ms};
  void SetUp() override {
    fake = &f;
    key_queue_clear(*f.keys);
    w.keys = f.keys.get();
  }
  void TearDown() override { fake = nullptr; }
};

TEST_F(DeviceWaitsTest, ReadingAKeyPresentsFirstThenSleepsUntilOneComes) {
  f.events = {{5, 0, -1, false}, {7, 'a', -1, false}};
  EXPECT_EQ(device_waits_read_key(w), 'a');
  EXPECT_EQ(f.log, "P W-1 W-1 ");
}

TEST_F(DeviceWaitsTest, AKeyTypedWhileTheScreenIsHiddenWaitsUntilItIsSeen) {
  f.seen = false;
  int early = 'x';
  key_queue_push(*f.keys, &early, 1);
  f.events = {{100, 0, 1, false}};
  EXPECT_FALSE(device_waits_key_ready(w));
  EXPECT_EQ(device_waits_read_key(w), 'x');
  EXPECT_EQ(f.log, "P W-1 ");
}

TEST_F(DeviceWaitsTest, AKeyWaitingAnswersAtOnceWithoutPresentingOrWaiting) {
  int key = 'k';
  key_queue_push(*f.keys, &key, 1);
  EXPECT_TRUE(device_waits_key_waiting(w, 15));
  EXPECT_EQ(f.log, "");
}

TEST_F(DeviceWaitsTest, TheKeyWaitingTestPresentsThenWaitsAsLongAsItIsTold) {
  f.events = {{-1, 0, -1, false}, {3, '1', -1, false}};
  EXPECT_FALSE(device_waits_key_waiting(w, 15));
  EXPECT_TRUE(device_waits_key_waiting(w, -1));  // sleeps until something comes
  EXPECT_EQ(f.log, "P W15 P W-1 ");
}

TEST_F(DeviceWaitsTest, ADelayLastsItsTimeInWaitsThatEndWithIt) {
  f.events = {{400, 'a', -1, false}, {-1, 0, -1, false}};
  device_waits_delay(w, 1000);
  EXPECT_EQ(f.log, "P W1000 W600 ");
  EXPECT_EQ(f.now, 2000u);
  EXPECT_EQ(key_queue_pop(*f.keys), 'a');  // keys typed meanwhile are kept
}

TEST_F(DeviceWaitsTest, ADelayDoesNotCountTimeTheScreenIsHiddenOrTheProgramStopped) {
  f.events = {{300, 0, 0, false},    // resized too small after 300 ms
              {60000, 0, 1, false},  // a minute later big enough again
              {200, 0, -1, true},    // stopped and continued: not counted
              {-1, 0, -1, false}};
  device_waits_delay(w, 1000);
  EXPECT_EQ(f.log, "P W1000 W-1 W700 W700 ");
  EXPECT_EQ(f.now, 1000u + 300 + 60000 + 200 + 700);
}

}  // namespace
