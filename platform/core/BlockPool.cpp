#include "platform/core/BlockPool.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace orv::platform::blockpool {

namespace {

// The free blocks of a class are kept in an array, not linked through themselves: the next block
// to hand out is then known without reading the last one, which the teardown of a large level
// has long since pushed out of the cache (a linked list made each allocation of the next level's
// build wait for a cache miss).
struct SizeClass {
  void** free;  // free[0 .. freeCount): the last one freed is handed out first
  std::size_t freeCount, freeCapacity;
  char* bump;  // the rest of the newest slab
  char* end;
};

constexpr std::size_t kClasses = kLargest / kGrain;
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= kGrain, "slabs must be aligned for any block");
constexpr std::size_t kSlabBytes = 64 * 1024;

// One pool per thread, without a lock: a lock's atomic exchange on every allocation stalled the
// loads in flight of a whole level's build. A block freed on another thread than its maker's
// joins that thread's free list; slabs are never given back, so the block stays valid memory
// wherever it is reused.
struct Pool {
  SizeClass classes[kClasses];
  std::size_t inUse;
};

// Zero-initialised and trivially destroyed: no guard on each access (what a thread's end lets go
// is made apart, below, on the first growth of a list).
thread_local Pool pool;

// Lets a thread's free lists go when it ends (its blocks stay in their slabs, unused).
struct FreeListsRelease {
  FreeListsRelease() = default;
  FreeListsRelease(const FreeListsRelease&) = delete;
  FreeListsRelease& operator=(const FreeListsRelease&) = delete;
  ~FreeListsRelease() {
    for (SizeClass& sc : pool.classes) {
      std::free(sc.free);
      sc.free = nullptr;
      sc.freeCount = sc.freeCapacity = 0;
    }
  }
};

// Off the path of every free, which then needs no registers saved.
[[gnu::noinline, gnu::cold]] void growFreeList(SizeClass& sc) {
  // Made on the first growth, so that the pool itself needs no guard at each use.
  thread_local FreeListsRelease release;
  const std::size_t capacity = std::max<std::size_t>(64, sc.freeCapacity * 2);
  void* grown = std::realloc(sc.free, capacity * sizeof(void*));
  if (!grown) throw std::bad_alloc();
  sc.free = static_cast<void**>(grown);
  sc.freeCapacity = capacity;
}

std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

// Carves the block from the newest slab, or from a new one when it has no room left.
[[gnu::noinline]] void* takeFromSlab(SizeClass& sc, std::size_t blockBytes) {
  if (sc.bump == nullptr || static_cast<std::size_t>(sc.end - sc.bump) < blockBytes) {
    // Slabs stay for the process's life: the next level reuses them.
    const std::size_t slab = std::max(kSlabBytes, 16 * blockBytes);
    char* mem = static_cast<char*>(::operator new(slab));
    sc.bump = mem;
    sc.end = mem + slab;
  }
  void* b = sc.bump;
  sc.bump += blockBytes;
  return b;
}

// A free that finds its list full: the list grows first.
[[gnu::noinline, gnu::cold]] void giveGrowing(SizeClass& sc, void* block) noexcept {
  try {
    growFreeList(sc);
  } catch (const std::bad_alloc&) {
    // No room to note it: the block is left unused rather than a throw escaping from a free.
    return;
  }
  sc.free[sc.freeCount++] = block;
}

}  // namespace

void* take(std::size_t size) {
  // Outside the classes (the allocator never asks so): the general heap, and give() agrees.
  if (size == 0 || size > kLargest) return ::operator new(std::max<std::size_t>(size, 1));
  Pool& p = pool;
  const std::size_t c = classOf(size);
  SizeClass& sc = p.classes[c];
  void* b = sc.freeCount > 0 ? sc.free[--sc.freeCount] : takeFromSlab(sc, (c + 1) * kGrain);
  ++p.inUse;
  return b;
}

void give(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size == 0 || size > kLargest) {
    ::operator delete(block);
    return;
  }
  Pool& p = pool;
  SizeClass& sc = p.classes[classOf(size)];
  --p.inUse;
  if (sc.freeCount == sc.freeCapacity)
    giveGrowing(sc, block);
  else
    sc.free[sc.freeCount++] = block;
}

std::size_t blocksInUse() noexcept { return pool.inUse; }

}  // namespace orv::platform::blockpool
