// Enter-frame reaches exactly the listeners on the stage's tree, however objects and listeners
// come and go (the frame's broadcast passes by subtrees that have none, so their counts must
// follow every change of the tree).
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

namespace orv::platform {
namespace {

TEST(EnterFrame, ReachesExactlyTheListenersOnTheStageThroughRandomChanges) {
  auto stage = make<Stage>(100, 100);
  std::vector<SpritePtr> pool;
  for (int i = 0; i < 40; ++i) pool.push_back(make<Sprite>());
  std::vector<std::vector<ListenerId>> ids(pool.size());
  std::set<const DisplayObject*> reached;
  std::mt19937 rng(11);
  auto pick = [&] { return pool[rng() % pool.size()]; };
  auto onStage = [&](const DisplayObject* o) { return o->stage() == stage.get(); };
  for (int round = 0; round < 3000; ++round) {
    const auto i = rng() % pool.size();
    auto& o = pool[i];
    switch (rng() % 7) {
      case 0:
      case 1: {  // into a container, or onto the stage
        auto parent = rng() % 4 == 0 ? std::static_pointer_cast<DisplayObjectContainer>(stage)
                                     : std::static_pointer_cast<DisplayObjectContainer>(pick());
        parent->addChild(o);  // refused when it would make a cycle
        break;
      }
      case 2:
        o->removeFromParent();
        break;
      case 3:
      case 4:
        ids[i].push_back(
            o->addEventListener(Event::ENTER_FRAME, [&reached, raw = o.get()](Event&) { reached.insert(raw); }));
        break;
      case 5:
        if (!ids[i].empty()) {
          o->removeEventListener(Event::ENTER_FRAME, ids[i].back());
          ids[i].pop_back();
        }
        break;
      case 6:
        o->removeEventListeners(Event::ENTER_FRAME);
        ids[i].clear();
        break;
    }
    reached.clear();
    stage->advanceTime(0.02);
    std::set<const DisplayObject*> expected;
    for (std::size_t k = 0; k < pool.size(); ++k)
      if (!ids[k].empty() && onStage(pool[k].get())) expected.insert(pool[k].get());
    ASSERT_EQ(reached, expected) << "round " << round;
  }
  // Disposing lets go of the listeners and the children: nothing below counts any more.
  for (auto& o : pool) o->dispose();
  EXPECT_EQ(stage->enterFrameListenersBelow(), 0);
}

}  // namespace
}  // namespace orv::platform
