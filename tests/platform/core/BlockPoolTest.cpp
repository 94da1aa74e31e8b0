#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"

namespace orv::platform {
namespace {

TEST(BlockPool, BlocksOfAClassAreDistinctAlignedAndReusedLastFreedFirst) {
  const std::size_t before = blockpool::blocksInUse();
  std::vector<void*> blocks;
  for (int i = 0; i < 300; ++i) blocks.push_back(blockpool::take(40));  // past one slab's worth of 48-byte blocks
  EXPECT_EQ(blockpool::blocksInUse(), before + 300);
  std::set<std::uintptr_t> seen;
  for (void* b : blocks) {
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % blockpool::kGrain, 0u);
    // Each block is its own: writing all of one does not reach another.
    std::memset(b, 0xab, 40);
    EXPECT_TRUE(seen.insert(reinterpret_cast<std::uintptr_t>(b)).second);
  }
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    auto a = reinterpret_cast<std::uintptr_t>(blocks[i - 1]), b = reinterpret_cast<std::uintptr_t>(blocks[i]);
    EXPECT_TRUE(a + 40 <= b || b + 40 <= a) << i;
  }
  blockpool::give(blocks[7], 40);
  blockpool::give(blocks[3], 33);  // another size of the same class
  EXPECT_EQ(blockpool::take(48), blocks[3]);
  EXPECT_EQ(blockpool::take(40), blocks[7]);
  for (void* b : blocks) blockpool::give(b, 40);
  EXPECT_EQ(blockpool::blocksInUse(), before);
}

TEST(BlockPool, SizesOutsideTheClassesGoToTheGeneralHeap) {
  const std::size_t before = blockpool::blocksInUse();
  for (std::size_t size : {std::size_t{0}, blockpool::kLargest + 1, std::size_t{1} << 20}) {
    void* b = blockpool::take(size);
    ASSERT_NE(b, nullptr) << size;
    std::memset(b, 1, size);
    blockpool::give(b, size);
  }
  EXPECT_EQ(blockpool::blocksInUse(), before);
  blockpool::give(nullptr, 64);  // nothing to give back
  EXPECT_EQ(blockpool::blocksInUse(), before);
}

TEST(BlockPool, DisplayObjectsComeFromThePoolWhenItIsOn) {
  const std::size_t before = blockpool::blocksInUse();
  {
    auto sprite = make<Sprite>();
    sprite->addChild(make<Quad>(4, 4));
    sprite->addChild(make<Quad>(4, 4));
    std::weak_ptr<Sprite> weak = sprite;
    if (blockpool::kEnabled) {
      EXPECT_GT(blockpool::blocksInUse(), before + 2);
    }
    sprite.reset();
    // The block stays while a weak reference does, and the object is gone.
    EXPECT_TRUE(weak.expired());
  }
  EXPECT_EQ(blockpool::blocksInUse(), before);
}

TEST(BlockPool, ABlockFreedOnAnotherThreadStaysUsable) {
  void* b = blockpool::take(100);
  std::thread([b] {
    blockpool::give(b, 100);
    void* again = blockpool::take(100);  // that thread's pool hands it out anew
    EXPECT_EQ(again, b);
    std::memset(again, 7, 100);
    blockpool::give(again, 100);
  }).join();
}

}  // namespace
}  // namespace orv::platform
