#include "platform/kit/key_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/key_codes.h"

namespace {

struct Queue {
  std::unique_ptr<KeyQueue> q = std::make_unique<KeyQueue>();
  Queue() { key_queue_clear(*q); }
};

std::vector<int> codes_from(int first, int n) {
  std::vector<int> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = first + i;
  return v;
}

TEST(KeyQueue, GivesKeysOldestFirstAcrossTheWrapOfItsRing) {
  Queue k;
  // Move the head near the end so pushes wrap around.
  std::vector<int> filler = codes_from(1, KEY_QUEUE_SIZE - 3);
  ASSERT_EQ(key_queue_push(*k.q, filler.data(), static_cast<int>(filler.size())),
            static_cast<int>(filler.size()));
  for (size_t i = 0; i < filler.size(); ++i) ASSERT_EQ(key_queue_pop(*k.q), filler[i]);
  ASSERT_TRUE(key_queue_empty(*k.q));
  std::vector<int> keys = codes_from(300, 10);
  EXPECT_EQ(key_queue_push(*k.q, keys.data(), 10), 10);
  for (int code : keys) EXPECT_EQ(key_queue_pop(*k.q), code);
  EXPECT_TRUE(key_queue_empty(*k.q));
}

TEST(KeyQueue, TakesOnlyWhatFitsAndSaysHowMuch) {
  Queue k;
  std::vector<int> keys = codes_from(1, KEY_QUEUE_SIZE + 5);
  EXPECT_EQ(key_queue_room(*k.q), KEY_QUEUE_SIZE);
  EXPECT_EQ(key_queue_push(*k.q, keys.data(), KEY_QUEUE_SIZE - 2), KEY_QUEUE_SIZE - 2);
  EXPECT_EQ(key_queue_room(*k.q), 2);
  // Of five more, two fit: the caller keeps the rest.
  EXPECT_EQ(key_queue_push(*k.q, keys.data() + KEY_QUEUE_SIZE - 2, 5), 2);
  EXPECT_EQ(key_queue_room(*k.q), 0);
  EXPECT_EQ(key_queue_push(*k.q, keys.data(), 1), 0);
  // Nothing that was taken is lost or reordered.
  for (int i = 0; i < KEY_QUEUE_SIZE; ++i)
    ASSERT_EQ(key_queue_pop(*k.q), keys[static_cast<size_t>(i)]);
  EXPECT_TRUE(key_queue_empty(*k.q));
}

// Pushed by a device that must keep listening: what doesn't fit is refused as
// one key, kept at the place where the keys were lost.
TEST(KeyQueue, KeysWithoutRoomAreRefusedAsOneDroppedKey) {
  Queue k;
  std::vector<int> keys = codes_from(1, KEY_QUEUE_SIZE + 50);
  EXPECT_EQ(key_queue_push_refusing(*k.q, keys.data(), KEY_QUEUE_SIZE + 10), KEY_QUEUE_SIZE - 1);
  EXPECT_EQ(key_queue_room(*k.q), 0);
  // More lost keys join the one that stands for them.
  EXPECT_EQ(key_queue_push_refusing(*k.q, keys.data(), 3), 0);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(key_queue_pop(*k.q), keys[static_cast<size_t>(i)]);
  // Room again: keys typed after the loss come after it.
  EXPECT_EQ(key_queue_push_refusing(*k.q, keys.data() + KEY_QUEUE_SIZE + 20, 5), 1);
  for (int i = 2; i < KEY_QUEUE_SIZE - 1; ++i)
    ASSERT_EQ(key_queue_pop(*k.q), keys[static_cast<size_t>(i)]);
  EXPECT_EQ(key_queue_pop(*k.q), KEY_DROPPED);
  EXPECT_EQ(key_queue_pop(*k.q), keys[KEY_QUEUE_SIZE + 20]);
  EXPECT_EQ(key_queue_pop(*k.q), KEY_DROPPED) << "the second loss";
  EXPECT_TRUE(key_queue_empty(*k.q));
}

TEST(KeyQueue, WhatFitsIsNotRefused) {
  Queue k;
  std::vector<int> keys = codes_from(1, KEY_QUEUE_SIZE);
  EXPECT_EQ(key_queue_push_refusing(*k.q, keys.data(), KEY_QUEUE_SIZE - 1), KEY_QUEUE_SIZE - 1);
  for (int i = 0; i < KEY_QUEUE_SIZE - 1; ++i)
    ASSERT_EQ(key_queue_pop(*k.q), keys[static_cast<size_t>(i)]);
  EXPECT_TRUE(key_queue_empty(*k.q));
}

TEST(KeyQueue, AnEmptyQueueGivesNoKey) {
  Queue k;
  EXPECT_EQ(key_queue_pop(*k.q), 0);
  EXPECT_TRUE(key_queue_empty(*k.q));
  EXPECT_EQ(key_queue_room(*k.q), KEY_QUEUE_SIZE);
}

}  // namespace
