// The depth sort of a container's children (y first, then x) must give exactly the order of a
// stable sort on the same keys, whatever the children's order (in order, a few moved, shuffled)
// and positions (on a grid, between its points, spread wide, odd numbers).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <unordered_map>
#include <vector>

#include "platform/core/Numbers.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"

namespace orv::platform {
namespace {

struct Case {
  const char* name;
  int count;
  int moved;           // -1: fully shuffled; otherwise this many children swapped with a random one
  int distinct;        // positions drawn from this many values per axis (ties when small); 0: any
  double step = 16.5;  // the distance between two of those values
  int rotate = 0;      // then this many children taken from the end to the front, in order
  int offGrid = 0;     // this many children moved a little off those values
};

std::vector<DisplayObject*> expectedOrder(const DisplayObjectContainer& c) {
  std::vector<DisplayObject*> v;
  for (const auto& ch : c.children()) v.push_back(ch.get());
  std::stable_sort(v.begin(), v.end(), [](const DisplayObject* a, const DisplayObject* b) {
    const double ay = num::finiteOr(a->y(), 0), by = num::finiteOr(b->y(), 0);
    if (ay != by) return ay < by;
    return num::finiteOr(a->x(), 0) < num::finiteOr(b->x(), 0);
  });
  return v;
}

TEST(DepthSort, SameOrderAsAStableSortOnTheKeys) {
  const Case cases[] = {
      {"two", 2, -1, 0},
      {"small shuffled", 20, -1, 4},
      {"shuffled, any positions", 2000, -1, 0},
      {"shuffled, many ties", 2000, -1, 7},
      {"shuffled, large", 32000, -1, 300},
      {"in order", 2000, 0, 50},
      {"one moved", 2000, 1, 50},
      {"five moved", 2000, 5, 50},
      {"forty moved", 2000, 40, 0},
      {"sixty moved, ties", 2000, 60, 50},
      {"three hundred moved", 4000, 300, 0},
      // One neighbour out of order, yet a whole block out of place.
      {"block moved to the front", 2000, 0, 50, 16.5, 900},
      {"last moved to the front", 2000, 0, 50, 16.5, 1},
      // Whole sixteenths spread over a wide range.
      {"shuffled, wide range", 2000, -1, 1000, 65536.0625},
      {"five moved, wide range", 2000, 5, 1000, 65536.0625},
      // A few objects on their way between tiles, the rest on the grid.
      {"shuffled, a few off the grid", 2000, -1, 50, 16.5, 0, 30},
      {"shuffled, too many off the grid", 2000, -1, 50, 16.5, 0, 400},
      // Every object between tiles: rows of equal keys a hair apart.
      {"shuffled, every one off the grid", 2000, -1, 50, 16.5, 0, 2000},
      {"shuffled, every one off the grid, large", 8000, -1, 100, 16.5, 0, 8000},
      {"sixty moved, every one off the grid", 2000, 60, 50, 16.5, 0, 2000},
  };
  std::mt19937 rng(19);
  const double odd[] = {-0.0,
                        0.0,
                        -1e300,
                        1e300,
                        std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::denorm_min(),
                        -3.5};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = make<Sprite>();
    std::uniform_real_distribution<double> any(-5000, 5000);
    std::uniform_int_distribution<int> pick(0, std::max(0, c.distinct - 1));
    auto value = [&](int axis) { return c.distinct ? pick(rng) * c.step - axis * 40 : any(rng); };
    for (int i = 0; i < c.count; ++i) {
      auto q = make<Quad>(1, 1);
      q->setPosition(value(0), value(1));
      // A few odd numbers: signed zeros, huge, not a number, infinite, tiny.
      if (c.distinct == 0 && i % 97 == 0) q->setY(odd[(i / 97) % std::size(odd)]);
      if (i < c.offGrid) q->setX(q->x() + (i % 2 ? 0.3 : -1e-9));
      s->addChild(q);
    }
    if (c.moved >= 0) {
      s->sortChildrenByPosition();
      std::uniform_int_distribution<int> at(0, c.count - 1);
      for (int m = 0; m < c.moved; ++m) s->swapChildren(s->getChildAt(at(rng)), s->getChildAt(at(rng)));
      for (int r = 0; r < c.rotate; ++r) s->setChildIndex(s->getChildAt(c.count - 1), 0);
    }
    const auto want = expectedOrder(*s);
    s->sortChildrenByPosition();
    ASSERT_EQ(s->numChildren(), c.count);
    for (int i = 0; i < c.count; ++i) ASSERT_EQ(s->getChildAt(i).get(), want[static_cast<std::size_t>(i)]) << i;
    // The general form with a key callback gives the same order.
    // Shuffled by a plain stable sort on random ranks: moving the children one by one costs a
    // search and a shift each, which made this test as slow as all the others together.
    std::unordered_map<const DisplayObject*, std::uint32_t> rank;
    for (const auto& ch : s->children()) rank[ch.get()] = static_cast<std::uint32_t>(rng());
    s->sortChildren(
        [&](const DisplayObjectPtr& a, const DisplayObjectPtr& b) { return rank[a.get()] < rank[b.get()]; });
    const auto want2 = expectedOrder(*s);
    s->sortChildrenByKeys([](const DisplayObject& o, double& k1, double& k2) {
      k1 = num::finiteOr(o.y(), 0);
      k2 = num::finiteOr(o.x(), 0);
    });
    for (int i = 0; i < c.count; ++i) ASSERT_EQ(s->getChildAt(i).get(), want2[static_cast<std::size_t>(i)]) << i;
  }
}

}  // namespace
}  // namespace orv::platform
