// The crystal: which senders start it, one pick order a quarter second after its animation ends,
// its bob that stops with the animation, fading in on a platform's move, and its height.
#include "engine/objects/collected/Crystal.h"
#include "engine/objects/movable/platforms/Platform.h"
#include "engine/objects/switches/Switch.h"
#include "src/engine/objects/switches/SwitchBoard.h"
#include "view/misc/MovieClipExtended.h"

using namespace switchtest;

namespace {

// Every test starts with one switch on the board as a valid sender. Messages go straight to the
// crystal's recive, time advances through run, and the result is read from what the mediator
// recorded.
class CrystalTest : public SwitchBoard {
 protected:
  void SetUp() override {
    // The base goes first because the switch is built on the layer that it sets up.
    SwitchBoard::SetUp();
    addEffects({"sClearLevel"});
    sw = place(std::make_shared<Switch>("sw", Point(0, 0), 0, layer));
  }
  // The clip is added after the crystal is placed, at 12 frames per second. Without it
  // crystalClip() has nothing to play, which one test relies on.
  CrystalPtr addCrystal(bool visible = true, bool withAnimation = true) {
    auto c = std::make_shared<Crystal>("crystal", Point(2, 2), 0, layer, "", true, visible);
    place(c);
    if (withAnimation) c->addMovieClipFromPrefix("mc", "crystalAnim", Point(0, 0), 12);
    return c;
  }
  // The sender is a parameter so that the same order and checked value can also come from an
  // object that is no switch.
  Message switched(bool checked, const IsoDisplayObjectPtr& from) {
    Message m;
    m.setObject(msgkey::sender, from);
    m.set(msgkey::checked, checked);
    m.set(msgkey::order, Switch::CHANGE_STATE);
    return m;
  }
  std::size_t picks() const { return mediator->withOrder(Crystal::PICK_CRYSTAL).size(); }

  SwitchPtr sw;
};

}  // namespace

TEST_F(CrystalTest, AnySwitchChangeStartsItAndThePickFollowsAQuarterSecondAfterTheEnd) {
  auto c = addCrystal();
  auto mc = c->crystalClip();
  ASSERT_NE(mc, nullptr);
  EXPECT_FALSE(mc->isPlaying());
  EXPECT_EQ(mc->currentFrame(), 0);
  // Switching off starts it as switching on would.
  Message off = switched(false, sw);
  c->recive(off);
  EXPECT_TRUE(playing("sClearLevel"));
  EXPECT_TRUE(mc->isPlaying());
  // Six frames at 12 per second: it ends after 0.5 s; the order 0.25 s later.
  run(0.5);
  EXPECT_EQ(picks(), 0u);
  // The pick is due at 0.5 + 0.25 = 0.75 s. The checks at 0.72 s and 0.78 s close in on that
  // moment from both sides, in steps of 0.02 s.
  run(0.22);
  EXPECT_EQ(picks(), 0u);
  run(0.06);
  ASSERT_EQ(picks(), 1u);
  const Message pick = mediator->withOrder(Crystal::PICK_CRYSTAL)[0].msg;
  EXPECT_TRUE(pick.isString(msgkey::state, Crystal::PICKED));
  EXPECT_TRUE(pick.holdsObject(msgkey::sender, c.get()));
  // The animation is gone, and its bob with it.
  EXPECT_EQ(c->crystalClip(), nullptr);
  // The local mc still refers to the clip after the crystal has let go of it, which is what lets
  // its disposal and its tween be checked here.
  EXPECT_TRUE(mc->isDisposed());
  EXPECT_FALSE(orv::platform::tween::isTweening(mc));
}

TEST_F(CrystalTest, MoreSwitchMessagesReplayTheSoundButSendOnePick) {
  auto c = addCrystal();
  Message on = switched(true, sw);
  c->recive(on);
  run(0.3);
  // The first sound is silenced so that the next check can only pass through a sound started by
  // the second message.
  orv::SoundController::soundsFX().stopAll();
  c->recive(on);  // while it plays
  EXPECT_TRUE(playing("sClearLevel"));
  // About 0.55 s have passed since the start: the clip ended at 0.5 s and the pick waits until
  // 0.75 s, so the next message falls into that gap.
  run(0.25);      // the end: the pick is due
  c->recive(on);  // between the end and the pick
  run(1);
  c->recive(on);  // after the pick
  run(1);
  EXPECT_EQ(picks(), 1u);
}

TEST_F(CrystalTest, OnlyASwitchsChangeOfStateCounts) {
  auto c = addCrystal();
  // Each of the two messages breaks one condition: this one has the right order but the wrong
  // sender, the next one the right sender but no order.
  auto stranger = addRecorder("stranger");
  Message fromStranger = switched(true, stranger);
  c->recive(fromStranger);
  Message noOrder;
  noOrder.setObject(msgkey::sender, sw);
  noOrder.set(msgkey::checked, true);
  c->recive(noOrder);
  // Two seconds are well past the 0.75 s a started crystal needs to send its pick, so a count of
  // zero means that it never started.
  run(2);
  EXPECT_FALSE(c->crystalClip()->isPlaying());
  EXPECT_EQ(picks(), 0u);
}

TEST_F(CrystalTest, WithoutAnAnimationItOnlyPlaysItsSound) {
  auto c = addCrystal(true, false);
  Message on = switched(true, sw);
  c->recive(on);
  EXPECT_TRUE(playing("sClearLevel"));
  run(2);
  // The pick hangs on the end of the animation; with no clip there is no end to wait for, and no
  // order is sent.
  EXPECT_EQ(picks(), 0u);
}

TEST_F(CrystalTest, AHiddenCrystalFadesInWhenAPlatformStartsMoving) {
  struct Case {
    const char* state;
    bool visibleBefore;
    bool shownAfter;
  };
  const Case cases[] = {
      {"platform moving", false, true},
      {"platfrom standing", false, false},
      {"platform moving", true, true},
      {"from a plain tile", false, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.state) + (k.visibleBefore ? " visible" : " hidden"));
    // Each case rebuilds the fixture by hand, so that a crystal, platform or running fade from one
    // row cannot affect the next.
    TearDown();
    SetUp();
    auto c = addCrystal(k.visibleBefore);
    const MaskDirection none(0, 0, 0, 0, 0);
    auto platform = place(std::make_shared<Platform>("platform", Point(3, 3), 0, layer, 0, 0, true, none, none));
    auto tile = place(std::make_shared<Tile>("plain", Point(4, 4), 0, layer));
    // The last row's text is a label, not a state. It selects a plain tile as sender, which then
    // sends the real moving state, to show that the kind of sender matters as well as the state.
    const bool fromTile = std::string(k.state) == "from a plain tile";
    Message m;
    m.setObject(msgkey::sender, fromTile ? std::static_pointer_cast<IsoDisplayObject>(tile) : platform);
    if (fromTile) {
      m.set(msgkey::state, Platform::MOVING);
      c->recive(m);
      run(0.3);
      EXPECT_FALSE(c->visible());
      continue;
    }
    m.set(msgkey::state, k.state);
    c->recive(m);
    // The fade has to be over within 0.3 s, as alpha is then expected to be 1 and not just on its
    // way there.
    run(0.3);
    EXPECT_EQ(c->visible(), k.shownAfter);
    if (k.shownAfter) {
      EXPECT_NEAR(c->alpha(), 1, 1e-9);
    }
  }
}

TEST_F(CrystalTest, ItStandsAtTheHeightOfTheTileUnderIt) {
  auto c = addCrystal();
  auto under = std::dynamic_pointer_cast<Tile>(layer->getTile(2, 2));
  ASSERT_NE(under, nullptr);
  // The height is written straight into the tile, and the crystal picks it up on the next frame. A
  // z of 24 gives a pivotY of 48, twice the height.
  under->isoPtRef().z = 24;
  frame();
  EXPECT_EQ(c->isoPt().z, 24);
  EXPECT_EQ(c->pivotY(), 48);
}

TEST_F(CrystalTest, LeavingTheStageStopsThePendingPickAndTheBob) {
  auto c = addCrystal();
  auto mc = c->crystalClip();
  Message on = switched(true, sw);
  c->recive(on);
  run(0.55);  // ended; the pick is pending
  // Removal falls between the clip's end at 0.5 s and the pick at 0.75 s. The further second runs
  // past the due time, so a timer left behind would show up as a pick.
  layer->removeObject(c, true);
  run(1);
  EXPECT_EQ(picks(), 0u);
  EXPECT_FALSE(orv::platform::tween::isTweening(mc));
}
