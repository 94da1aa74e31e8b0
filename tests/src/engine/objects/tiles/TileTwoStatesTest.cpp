// Two-state tiles on the manual clock: follow and checkbox modes, the delay (bursts, 0), the fade
// with its visibility flag, the custom sound and the masks sent for each state.
#include "../ObjectFixture.h"
#include "engine/objects/tiles/TileTwoStates.h"

using namespace objtest;

namespace {

// The two masks differ in three of their five values, so comparing a sent mask with either one
// tells which state it was sent for.
const MaskDirection kShown(0, 0, 0, 0, 0);
const MaskDirection kHidden(0, 1, 0, 1, 1);

class TileTwoStatesTest : public ObjectFixture {
 protected:
  TileTwoStatesPtr make(bool checkbox, bool checked, double delay, bool visible) {
    auto t = std::make_shared<TileTwoStates>("two", Point(1, 1), 0, layer, checkbox, checked, kShown, kHidden, delay,
                                             "", false, visible);
    return place(t);
  }
};

TEST_F(TileTwoStatesTest, ABurstWithinTheDelayEndsInOneChangeForTheLastValue) {
  // The messages go out at 0, 0.3 and 0.6 s. At 1.5 s the first is more than a second old and
  // still nothing is sent, so each message restarts the wait. The change is due at 1.6 s, and the
  // next run ends at 1.7 s.
  auto t = make(false, false, 1, false);
  poster->post(t, checkedMsg(true));
  run(0.3);
  poster->post(t, checkedMsg(false));
  run(0.3);
  poster->post(t, checkedMsg(true));
  run(0.9);
  EXPECT_TRUE(mediator->masks().empty()) << "the change waits 1 s after the last message";
  EXPECT_TRUE(t->isChangePending());
  run(0.2);
  auto masks = mediator->masks();
  ASSERT_EQ(masks.size(), 1u);
  EXPECT_EQ(masks[0].getMask(msgkey::mask), kShown);
  EXPECT_EQ(masks[0].getBool(msgkey::state), true);
  EXPECT_EQ(masks[0].getPoint(msgkey::position), Point(1, 1));
  EXPECT_TRUE(masks[0].holdsObject(msgkey::sender, t.get()));
  // Fading in over 1 s: shown at once, opaque at the end.
  EXPECT_TRUE(t->visible());
  // About 0.1 s of the 1 s fade has passed here, so alpha is still near its start.
  EXPECT_LT(t->alpha(), 0.5);
  run(1.0);
  EXPECT_DOUBLE_EQ(t->alpha(), 1);
}

TEST_F(TileTwoStatesTest, CheckboxModeFlipsOnEveryMessageOfABurst) {
  auto t = make(true, false, 1, false);
  poster->post(t, checkedMsg(true));
  EXPECT_TRUE(t->checked());
  run(0.1);
  poster->post(t, checkedMsg(true));
  EXPECT_FALSE(t->checked()) << "the value flips, whatever the message says";
  // The second message came at 0.1 s, so the change is due at 1.1 s. The runs end at 1.08 and 1.12
  // s, either side of it.
  run(0.98);
  EXPECT_TRUE(mediator->masks().empty());
  run(0.04);
  auto masks = mediator->masks();
  ASSERT_EQ(masks.size(), 1u);
  // Two flips bring the tile back to its starting value, yet the mask is still sent once.
  EXPECT_EQ(masks[0].getMask(msgkey::mask), kHidden);
  EXPECT_EQ(masks[0].getBool(msgkey::state), false);
  run(1.2);
  EXPECT_FALSE(t->visible());
}

TEST_F(TileTwoStatesTest, DelayZeroChangesOnTheNextTimerTurnNeverInsideRecive) {
  auto t = make(false, false, 0, true);
  poster->post(t, checkedMsg(false));
  EXPECT_TRUE(mediator->masks().empty());
  EXPECT_TRUE(t->isVisible());
  // With delay 0 the change still needs a turn of the timers, so the caller of recive sees the old
  // state until then.
  frame();
  ASSERT_EQ(mediator->masks().size(), 1u);
  EXPECT_FALSE(t->isVisible());
  EXPECT_EQ(mediator->masks()[0].getMask(msgkey::mask), kHidden);
  run(1.1);
  EXPECT_FALSE(t->visible()) << "hidden once faded out";
}

TEST_F(TileTwoStatesTest, FollowModeShownTwicePlaysTheSoundAndSendsTheMaskEachTime) {
  auto t = make(false, false, 0.5, false);
  t->addSoundContent("customSound");
  // The second pass posts true to a tile that is already checked; follow mode must not drop the
  // repeated value. Each pass runs past the 0.5 s delay, then long enough for the 1 s fade to end.
  for (int i = 0; i < 2; ++i) {
    poster->post(t, checkedMsg(true));
    run(0.52);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"customSound"}) << "change " << i;
    run(1.5);
  }
  auto masks = mediator->masks();
  ASSERT_EQ(masks.size(), 2u);
  for (auto& m : masks) EXPECT_EQ(m.getMask(msgkey::mask), kShown);
  EXPECT_DOUBLE_EQ(t->alpha(), 1);
}

TEST_F(TileTwoStatesTest, OnlyCheckedMessagesThatAreNotRemovalsCount) {
  // In checkbox mode any message that counted would flip the value, and with delay 0 its mask
  // would be out within the 0.1 s run.
  auto t = make(true, false, 0, true);
  Message none;
  none.set(msgkey::order, "switch - change state");
  Message removal = checkedMsg(true, IsoDisplayObject::REMOVE_LISTENER);
  for (Message* m : {&none, &removal}) {
    poster->post(t, *m);
    run(0.1);
  }
  EXPECT_FALSE(t->checked());
  EXPECT_TRUE(mediator->masks().empty());
}

TEST_F(TileTwoStatesTest, LeavingTheStageCancelsAWaitingChange) {
  auto t = make(false, false, 1, false);
  poster->post(t, checkedMsg(true));
  layer->removeObject(t, true);
  // The run goes well past the 1 s delay, so a timer left behind would have sent its mask.
  run(1.5);
  EXPECT_TRUE(mediator->masks().empty());
}

}  // namespace
