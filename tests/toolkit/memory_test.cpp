/*
 * Exercises the toolkit's allocator through its injected failures and its two counters. The tests
 * arm a failure with mem_fail_at, or note mem_live_blocks first, then allocate with raw calls or
 * owning handles and compare the outcome. Failure arming is shared state, so a test that leaves it
 * set must clear it with mem_fail_never before relying on a later allocation.
 */
#include "toolkit/memory.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/toolkit/toolkit_fixture.h"
#include "toolkit/strings.h"

class Memory : public ToolkitTest {};

TEST_F(Memory, FailAtCountsFromNow) {
  struct Case {
    long n;
    bool and_after;
    bool expected_ok[4];  // the next four allocations
  };
  const Case cases[] = {
      {1, false, {false, true, true, true}},
      {3, false, {true, true, false, true}},
      {2, true, {true, false, false, false}},
      {0, true, {true, true, true, true}},  // 0 makes none fail
  };
  for (const Case& c : cases) {
    mem_fail_at(c.n, c.and_after);
    for (int i = 0; i < 4; ++i) {
      void* p = mem_alloc(8);
      EXPECT_EQ(p != nullptr, c.expected_ok[i]) << "n=" << c.n << " allocation " << i + 1;
      mem_free(p);
    }
    // The third case keeps failing after its second allocation, so without this reset its setting
    // would outlive the loop body.
    mem_fail_never();
  }
  mem_fail_at(1, true);
  mem_fail_never();
  void* p = mem_alloc(1);
  EXPECT_NE(p, nullptr);
  mem_free(p);
}

TEST_F(Memory, RecordsAndArraysReturnEveryBlock) {
  long live = mem_live_blocks();
  {
    struct Pair {
      int a;
      int b;
    };
    Owned<Pair> pair = mem_make<Pair>(3, 4);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->b, 4);

    OwnedArray<int> numbers = mem_make_array<int>(5);
    ASSERT_TRUE(numbers);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(numbers[i], 0);

    // An array of owned strings releases the strings with it.
    OwnedArray<OwnedString> texts = mem_make_array<OwnedString>(3);
    ASSERT_TRUE(texts);
    EXPECT_FALSE(texts[0]);
    texts[0] = str_dup(">Salida");
    texts[2] = str_dup("E>xplica");
    // Five blocks are the pair, the numbers, the array of texts and the two duplicated strings;
    // texts[1] stays null and adds none.
    EXPECT_EQ(mem_live_blocks(), live + 5);

    OwnedArray<char> none = mem_make_array<char>(0);
    EXPECT_TRUE(none);
  }
  EXPECT_EQ(mem_live_blocks(), live);
}

TEST_F(Memory, FailuresGiveNull) {
  long live = mem_live_blocks();
  mem_fail_at(1);
  EXPECT_FALSE(mem_make<int>(1));
  mem_fail_at(1);
  EXPECT_FALSE(mem_make_array<int>(4));
  // A count whose size does not fit in a size_t is refused before allocating.
  long asked = mem_allocation_count();
  EXPECT_FALSE(mem_make_array<uint32_t>(SIZE_MAX / 2));
  EXPECT_EQ(mem_allocation_count(), asked);
  EXPECT_EQ(mem_live_blocks(), live);
}
