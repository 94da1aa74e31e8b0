// Interval traps on the manual clock (first delay, phases of the pause, pause 0 once per timer
// turn) and the catching trap's report.
#include "../ObjectFixture.h"
#include "engine/objects/traps/TrapInterval.h"
#include "engine/objects/traps/TrapTeleportation.h"
#include "view/misc/MovieClipExtended.h"

using namespace objtest;

namespace {

class TrapsTest : public ObjectFixture {
 protected:
  TrapIntervalPtr trap(std::uint32_t delay, std::uint32_t pause) {
    auto t = std::make_shared<TrapInterval>("trap", Point(1, 1), 0, layer, delay, pause);
    std::vector<orv::platform::TexturePtr> frames;
    for (const char* n : {"trapAnim0001", "trapAnim0002", "trapAnim0003", "trapAnim0004"})
      frames.push_back(assets_->getTexture(n));
    // Four frames give indices 0 to 3, which is why the tests below take 0 as the resting frame
    // and 3 as the last.
    t->addMovieClip2(frames, Point(-32, 16), 12);
    return place(t);
  }
};

TEST_F(TrapsTest, DelayTwoPauseThreeChangesAtTwoFiveAndEightSeconds) {
  auto t = trap(2, 3);
  // Times are absolute seconds, taken 0.1 s either side of the changes at 2, 5 and 8 s. The loop
  // runs just the difference from the previous sample, so the rows must stay in rising order.
  struct Sample {
    double at;
    bool resting;
  } samples[] = {{0.1, true}, {1.9, true}, {2.1, false}, {4.9, false}, {5.1, true}, {7.9, true}, {8.1, false}};
  double now = 0;
  for (auto s : samples) {
    run(s.at - now);
    now = s.at;
    SCOPED_TRACE(s.at);
    EXPECT_EQ(t->isHidden(), s.resting);
    if (s.resting) {
      EXPECT_EQ(t->trap()->currentFrame(), 0);
      EXPECT_FALSE(t->trap()->isPlaying());
    }
  }
  // Active: from the second frame on, once, resting on the last.
  run(1.9);  // 10 s, late in the active phase
  // The third change was at 8 s and the next is due at 11 s. Two seconds into the phase the clip
  // is held on frame 3 and has not looped.
  EXPECT_FALSE(t->isHidden());
  EXPECT_EQ(t->trap()->currentFrame(), 3);
}

TEST_F(TrapsTest, AnActivePhaseStartsOnTheSecondFrame) {
  auto t = trap(0, 10);
  frame();
  EXPECT_FALSE(t->isHidden());
  EXPECT_EQ(t->trap()->currentFrame(), 1);
  EXPECT_TRUE(t->trap()->isPlaying());
}

TEST_F(TrapsTest, PauseZeroChangesOncePerTurnOfTheTimers) {
  auto t = trap(0, 0);
  std::vector<bool> phases;
  for (int i = 0; i < 4; ++i) {
    // Advancing by 0 fires what is due without moving the clock. Each call must give exactly one
    // change: a pause of 0 that rescheduled itself within the same turn would change more than
    // once or never return.
    orv::platform::Timers::instance().advanceBy(0);
    phases.push_back(t->isHidden());
  }
  EXPECT_EQ(phases, (std::vector<bool>{false, true, false, true}));
  layer->removeObject(t, true);
  EXPECT_EQ(orv::platform::Timers::instance().pendingCount(), 0u) << "leaving the stage ends the cycle";
}

TEST_F(TrapsTest, TheCatchingTrapReportsAnEnemyOnItsTileInItsScene) {
  auto t = place(std::make_shared<TrapTeleportation>("trapTelep0", Point(2, 2), 0, layer, 0, "game object - trap"));
  frame();
  EXPECT_NE(t->getContent("trap3"), nullptr);
  // The second scene gives a walker the same tile indices and type as the first case, so the scene
  // is the one difference in the third case.
  auto otherScene = orv::platform::make<IsoScene>("scene2", 0, orv::platform::Rectangle(), 1);
  auto otherLayer = IsoLayer::create("bkgn", 5, 5, 32, 32, otherScene);
  otherScene->addLayer(otherLayer);
  struct Case {
    const char* what;
    const char* type;
    Point place;
    IsoLayerPtr on;
    bool reports;
  } cases[] = {
      {"enemy on the trap", "game object - opponent", Point(2, 2), layer, true},
      {"enemy elsewhere", "game object - opponent", Point(2, 3), layer, false},
      {"enemy in the other scene", "game object - opponent", Point(2, 2), otherLayer, false},
      {"hero on the trap", "game object - hero", Point(2, 2), layer, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The log is emptied for each case, otherwise the report of the first one would be counted
    // again in the later ones.
    mediator->log.clear();
    auto walker = std::make_shared<IsoDisplayObject>("w", c.place, 0, c.on, 0, c.type);
    Message m;
    m.setObject(msgkey::sender, walker);
    m.set(msgkey::place, c.place);
    // The message is handed straight to the trap and carries just the walker and its tile, with no
    // state or order.
    t->recive(m);
    auto reports = mediator->withOrder(IsoDisplayObject::REMOVE_LISTENER);
    // This has to stop the test on a wrong count, because the checks below index the first report.
    ASSERT_EQ(reports.size(), c.reports ? 1u : 0u);
    if (c.reports) {
      EXPECT_TRUE(reports[0].msg.isString(msgkey::state, TrapTeleportation::CATCHED));
      EXPECT_EQ(reports[0].msg.getObject(msgkey::catchedObject), walker);
    }
  }
}

}  // namespace
