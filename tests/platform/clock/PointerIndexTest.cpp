#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "platform/clock/PointerIndex.h"

using orv::platform::PointerIndex;

namespace {

// Keys that collide in the table: addresses a fixed stride apart, as objects of one size are.
const void* key(std::size_t i) { return reinterpret_cast<const void*>(std::uintptr_t{0x10000} + i * 1168); }

void expectSame(const PointerIndex& index, const std::unordered_map<const void*, std::size_t>& model,
                std::size_t keys) {
  ASSERT_EQ(index.size(), model.size());
  for (std::size_t i = 0; i < keys; ++i) {
    const std::size_t* v = index.find(key(i));
    auto it = model.find(key(i));
    if (it == model.end()) {
      EXPECT_EQ(v, nullptr) << "key " << i;
    } else {
      ASSERT_NE(v, nullptr) << "key " << i;
      EXPECT_EQ(*v, it->second) << "key " << i;
    }
  }
}

}  // namespace

TEST(PointerIndex, AgreesWithAMapThroughGrowthAndRemovalsInAnyOrder) {
  // Removals in the middle of runs of probes are where a flat table loses entries.
  for (unsigned seed : {1u, 2u, 3u}) {
    PointerIndex index;
    std::unordered_map<const void*, std::size_t> model;
    std::mt19937 rng(seed);
    constexpr std::size_t keys = 3000;
    for (int step = 0; step < 20000; ++step) {
      const std::size_t k = rng() % keys;
      const std::size_t v = rng();
      switch (rng() % 3) {
        case 0:
        case 1:
          index.set(key(k), v);
          model[key(k)] = v;
          break;
        default:
          EXPECT_EQ(index.erase(key(k)), model.erase(key(k)) == 1);
      }
    }
    expectSame(index, model, keys);
    // Emptied from the front, as a teardown does, then refilled after a clear.
    for (std::size_t k = 0; k < keys; ++k) {
      index.erase(key(k));
      model.erase(key(k));
      if (k % 500 == 0) expectSame(index, model, keys);
    }
    EXPECT_EQ(index.size(), 0u);
    index.set(key(7), 70);
    index.clear();
    EXPECT_EQ(index.find(key(7)), nullptr);
    index.set(key(8), 80);
    ASSERT_NE(index.find(key(8)), nullptr);
    EXPECT_EQ(*index.find(key(8)), 80u);
  }
}

TEST(PointerIndex, IgnoresTheNullKey) {
  PointerIndex index;
  EXPECT_EQ(index.find(nullptr), nullptr);
  index.set(nullptr, 1);
  EXPECT_EQ(index.size(), 0u);
  EXPECT_FALSE(index.erase(nullptr));
  EXPECT_FALSE(index.erase(key(1)));
}
