#include "platform/kit/kit_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// A device whose waits last their whole timeout, bring nothing, and whose
// tones take start_ms to start.
struct Fake {
  std::unique_ptr<KeyQueue> keys = std::make_unique<KeyQueue>();
  std::string log;  // P: presented; W<timeout>: waited; T<hertz>/<ms>: a tone sounded
  uint64_t now = 1000;
  unsigned start_ms = 0;
  int poll_ms = -1;
};

Fake* fake = nullptr;

void present() {
  fake->log += "P ";
}
void pump(int timeout_ms) {
  fake->log += "W" + std::to_string(timeout_ms) + " ";
  if (timeout_ms > 0) fake->now += static_cast<uint64_t>(timeout_ms);
}
bool screen_seen() {
  return true;
}
unsigned stops() {
  return 0;
}
uint64_t now_ms() {
  return fake->now;
}
int key_poll_ms() {
  return fake->poll_ms;
}
void sound_tone(unsigned hertz, unsigned ms) {
  fake->log += "T" + std::to_string(hertz) + "/" + std::to_string(ms) + " ";
  fake->now += fake->start_ms;
}

class KitDeviceTest : public testing::Test {
 protected:
  Fake f;
  KitDevice kit{{nullptr, present, pump, screen_seen, stops, now_ms}, key_poll_ms, sound_tone};
  void SetUp() override {
    fake = &f;
    key_queue_clear(*f.keys);
    kit.waits.keys = f.keys.get();
    kit_device_bind(&kit);
  }
  void TearDown() override { fake = nullptr; }
};

// The screen first, then the tone for the delay's whole length, then what is
// left of the delay once the tone has started.
struct ToneCase {
  const char* name;
  unsigned start_ms;
  unsigned delay_ms;
  const char* log;
};

class TonedDelay : public KitDeviceTest, public testing::WithParamInterface<ToneCase> {};

TEST_P(TonedDelay, SoundsTheToneThenWaitsTheRest) {
  const ToneCase& c = GetParam();
  f.start_ms = c.start_ms;
  uint64_t asked = f.now;
  kit_tone_start(50);
  kit_delay(c.delay_ms);
  kit_tone_stop();
  EXPECT_EQ(f.log, c.log);
  EXPECT_EQ(f.now - asked, c.start_ms > c.delay_ms ? c.start_ms : c.delay_ms);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, TonedDelay,
    testing::Values(ToneCase{"AtOnce", 0, 100, "P T50/100 P W100 "},
                    ToneCase{"SlowStartIsPartOfTheWait", 30, 100, "P T50/100 P W70 "},
                    ToneCase{"StartLongerThanTheDelayWaitsNoMore", 150, 100, "P T50/100 P "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitDeviceTest, AToneSoundsOnceAndOnlyWithTheDelayAfterItsStart) {
  kit_delay(10);
  kit_tone_start(100);
  kit_delay(20);
  kit_delay(30);
  kit_tone_stop();
  kit_delay(40);
  EXPECT_EQ(f.log, "P P W10 P T100/20 P W20 P P W30 P P W40 ");
}

TEST_F(KitDeviceTest, AToneStoppedBeforeAnyDelayIsNotSounded) {
  kit_tone_start(50);
  kit_tone_stop();
  kit_delay(10);
  EXPECT_EQ(f.log, "P P W10 ");
}

TEST_F(KitDeviceTest, BindingAgainForgetsAPendingTone) {
  kit_tone_start(50);
  kit_device_bind(&kit);
  kit_delay(10);
  EXPECT_EQ(f.log, "P P W10 ");
}

// The key-waiting test waits as long as the device says, then answers what
// its queue holds; reading a key takes it out.
TEST_F(KitDeviceTest, KeyWaitingWaitsAsLongAsTheDeviceSays) {
  for (int poll : {15, -1}) {
    f.log.clear();
    f.poll_ms = poll;
    EXPECT_FALSE(kit_key_waiting());
    EXPECT_EQ(f.log, "P W" + std::to_string(poll) + " ");
  }
  int key = 'k';
  key_queue_push(*f.keys, &key, 1);
  EXPECT_TRUE(kit_key_waiting());
  EXPECT_EQ(kit_read_key(), 'k');
  EXPECT_TRUE(key_queue_empty(*f.keys));
}

}  // namespace
