/*
 * Wraps malloc and free, counting requests and live blocks, and refuses the requests that the test
 * hooks pick by number.
 */
#include "toolkit/memory.h"

#include <cstdlib>

namespace {
long allocations = 0;
long live = 0;
long fail_at = 0;  // allocation number that fails, 0 = none
bool fail_after = false;
}  // namespace

void* mem_alloc(std::size_t size) {
  ++allocations;
  if (fail_at != 0 && (allocations == fail_at || (fail_after && allocations > fail_at)))
    return nullptr;
  // malloc(0) may return null, which callers would take for exhausted memory.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p) ++live;
  return p;
}

void mem_free(void* p) {
  if (!p) return;
  --live;
  std::free(p);
}

void mem_fail_at(long n, bool and_after) {
  // With 10 requests already counted, n = 3 sets 13.
  fail_at = n > 0 ? allocations + n : 0;
  fail_after = and_after;
}

void mem_fail_never() {
  fail_at = 0;
  fail_after = false;
}

long mem_allocation_count() {
  return allocations;
}
long mem_live_blocks() {
  return live;
}
