// Every heap allocation of the toolkit and the game goes through here, so a
// test can make one fail and see the out-of-memory path the caller takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

void* mem_alloc(std::size_t size);  // null when memory runs out (or a test says so)
void mem_free(void* p);

// Test hooks. mem_fail_at(n): the n-th allocation from now fails (1 = the next
// one); with `and_after` every later one fails too. mem_fail_never() clears it.
void mem_fail_at(long n, bool and_after = false);
void mem_fail_never();
long mem_allocation_count();  // allocations asked for since the program started
long mem_live_blocks();       // allocations not yet freed

template <class T>
struct MemDeleter {
  void operator()(T* p) const {
    if (p) {
      p->~T();
      mem_free(p);
    }
  }
};

// An owned heap record: released when it goes out of scope.
template <class T>
using Owned = std::unique_ptr<T, MemDeleter<T>>;

// Makes a record on the toolkit's heap; null when memory runs out.
template <class T, class... Args>
Owned<T> mem_make(Args&&... args) {
  void* p = mem_alloc(sizeof(T));
  if (!p) return Owned<T>();
  return Owned<T>(new (p) T{std::forward<Args>(args)...});
}

// An owned array, made by mem_make_array only: its elements start value-
// initialised (0 for numbers, null for owned pointers) and are destroyed, last
// first, when it is released. The element count stands in a header in front
// of the elements, so the deleter knows how many there are.
inline constexpr std::size_t MEM_ARRAY_HEADER = alignof(std::max_align_t);
static_assert(MEM_ARRAY_HEADER >= sizeof(std::size_t));

template <class T>
struct MemArrayDeleter {
  void operator()(T* p) const {
    if (!p) return;
    char* block = reinterpret_cast<char*>(p) - MEM_ARRAY_HEADER;
    std::size_t count = 0;
    std::memcpy(&count, block, sizeof count);
    for (std::size_t i = count; i > 0; --i) p[i - 1].~T();
    mem_free(block);
  }
};
template <class T>
using OwnedArray = std::unique_ptr<T[], MemArrayDeleter<T>>;

// Null when memory runs out or the size would not fit in a size_t.
template <class T>
OwnedArray<T> mem_make_array(std::size_t count) {
  static_assert(alignof(T) <= MEM_ARRAY_HEADER);
  if (count > (SIZE_MAX - MEM_ARRAY_HEADER) / sizeof(T)) return OwnedArray<T>();
  char* block = static_cast<char*>(mem_alloc(MEM_ARRAY_HEADER + count * sizeof(T)));
  if (!block) return OwnedArray<T>();
  std::memcpy(block, &count, sizeof count);
  T* a = reinterpret_cast<T*>(block + MEM_ARRAY_HEADER);
  for (std::size_t i = 0; i < count; ++i) new (a + i) T{};
  return OwnedArray<T>(a);
}
