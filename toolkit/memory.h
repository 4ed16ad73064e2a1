// Every heap allocation of the toolkit and the game goes through here, so a
// test can make one fail and see the out-of-memory path the caller takes.
#pragma once

#include <cstddef>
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

// An owned array of trivially copyable values, zero-filled; null when memory runs out.
struct MemArrayDeleter {
  void operator()(void* p) const { mem_free(p); }
};
template <class T>
using OwnedArray = std::unique_ptr<T[], MemArrayDeleter>;

template <class T>
OwnedArray<T> mem_make_array(std::size_t count) {
  void* p = mem_alloc(count * sizeof(T) + (count == 0));
  if (!p) return OwnedArray<T>();
  T* a = static_cast<T*>(p);
  for (std::size_t i = 0; i < count; ++i) new (a + i) T{};
  return OwnedArray<T>(a);
}
