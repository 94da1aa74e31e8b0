#pragma once
// Display objects come and go by the thousand with each level. Kept in blocks of one size class,
// carved from slabs and reused from a free list, the objects of a level lie together in memory
// and leave it at the cost of a push, where the general heap scatters them over what earlier
// levels left and merges each freed block with its neighbours. Under AddressSanitizer the general
// heap is used, so that a use after free is still caught.
#include <cstddef>
#include <memory>

namespace orv::platform {

namespace blockpool {
inline constexpr std::size_t kGrain = 16;
inline constexpr std::size_t kLargest = 2048;
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kEnabled = false;
#else
inline constexpr bool kEnabled = true;
#endif
// A block of at least `size` bytes, aligned to kGrain; sizes of 1 to kLargest come from the pool.
void* take(std::size_t size);
// Gives back a block that take(size) handed out, with the same size.
void give(void* block, std::size_t size) noexcept;
// Blocks this thread has handed out less those given back on it (tests).
std::size_t blocksInUse() noexcept;
}  // namespace blockpool

// For the display objects that make() gives: each one and its reference count in one block. Any
// other request (a list, an object too large or too strictly aligned) goes to the general heap.
// Lists of the objects stay on the general heap: blocks of one size shared by the lists of every
// kind of object came back in an order that scattered the next level's lists over memory.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}

  static constexpr bool pooled(std::size_t n) noexcept {
    return blockpool::kEnabled && n == 1 && sizeof(T) <= blockpool::kLargest && alignof(T) <= blockpool::kGrain;
  }

  T* allocate(std::size_t n) {
    if (pooled(n)) return static_cast<T*>(blockpool::take(sizeof(T)));
    return std::allocator<T>{}.allocate(n);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (pooled(n))
      blockpool::give(p, sizeof(T));
    else
      std::allocator<T>{}.deallocate(p, n);
  }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace orv::platform
