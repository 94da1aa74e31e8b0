// Mask tiles: which animation and which mask a checked value gives (with and without the denial
// rule), the two sounds in turn, bursts within the delay, and state animations shown again.
#include "../ObjectFixture.h"
#include "engine/objects/tiles/TileMask.h"
#include "view/misc/MovieClipExtended.h"

using namespace objtest;

namespace {

// The two masks differ in their first four values, so comparing a sent mask with either one shows
// which of them the tile chose.
const MaskDirection kFileBlocked(1, 1, 1, 1, 0);
const MaskDirection kFileUnblocked(0, 0, 0, 0, 0);

class TileMaskTest : public ObjectFixture {
 protected:
  // Every tile made here has the id "mask" and the same place, so a test that makes several takes
  // each one off the layer before the next.
  TileMaskPtr make(bool denial, double delay = 0, bool rootsVisible = false, const std::string& begin = "unblocked") {
    auto t = std::make_shared<TileMask>("mask", Point(2, 1), 0, layer, begin, denial, kFileBlocked, kFileUnblocked,
                                        delay, "", false, true, rootsVisible);
    t->addTileMaskContent("blocked", "rootsBlocked", Point(-32, 40), 12, false);
    t->addTileMaskContent("unblocked", "rootsUnblocked", Point(-32, 40), 12, true);
    return place(t);
  }
};

TEST_F(TileMaskTest, CheckedValueChoosesAnimationAndMaskTheDenialRuleOnlyTheAnimation) {
  // With the denial rule on, a checked value of true shows "unblocked" but still sends
  // kFileBlocked, so the picture and the mask have to be checked separately.
  struct Case {
    bool denial, checked;
    const char* anim;
    MaskDirection mask;
  } cases[] = {
      {false, true, "blocked", kFileBlocked},
      {false, false, "unblocked", kFileUnblocked},
      {true, true, "unblocked", kFileBlocked},
      {true, false, "blocked", kFileUnblocked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("denial ") + (c.denial ? "on" : "off") + ", checked " + (c.checked ? "true" : "false"));
    mediator->log.clear();
    // Starting from "none" means the animation seen later can only come from the message. With the
    // default begin state, the two cases that expect "unblocked" would pass without any change.
    auto t = make(c.denial, 0, false, "none");
    EXPECT_EQ(t->currentAnim(), nullptr) << "a begin state without an animation shows nothing";
    poster->post(t, checkedMsg(c.checked));
    EXPECT_TRUE(t->visible()) << "the tile stays drawn";
    frame();
    EXPECT_EQ(t->currentState(), c.anim);
    ASSERT_EQ(mediator->masks().size(), 1u);
    EXPECT_EQ(mediator->masks()[0].getMask(msgkey::mask), c.mask);
    // The state sent with the mask is the checked value as received; the denial rule does not turn
    // it round.
    EXPECT_EQ(mediator->masks()[0].getBool(msgkey::state), c.checked);
    layer->removeObject(t, true);
  }
}

TEST_F(TileMaskTest, ChangesAlternateTheGardenSoundAndTheTilesOwnSound) {
  auto t = make(false, 0, false);
  t->addSoundContent("customSound");
  std::vector<std::vector<std::string>> heard;
  for (bool checked : {true, false, true}) {
    poster->post(t, checkedMsg(checked));
    frame();
    heard.push_back(takeSounds());
  }
  EXPECT_EQ(heard, (std::vector<std::vector<std::string>>{{"sShowTileGarden"}, {"customSound"}, {"sShowTileGarden"}}));
  // The flag was passed in as false, so true here shows that the changes themselves moved it.
  EXPECT_TRUE(t->rootsVisible());
}

TEST_F(TileMaskTest, WithoutItsOwnSoundEverySecondChangeIsSilent) {
  auto t = make(false, 0, false);
  std::vector<std::vector<std::string>> heard;
  // The second message falls on the turn of the tile's own sound, and none was added, so nothing
  // is heard.
  for (bool checked : {true, true}) {
    poster->post(t, checkedMsg(checked));
    frame();
    heard.push_back(takeSounds());
  }
  EXPECT_EQ(heard, (std::vector<std::vector<std::string>>{{"sShowTileGarden"}, {}}));
}

TEST_F(TileMaskTest, ABurstWithinTheDelayIsOneChange) {
  auto t = make(false, 1);
  poster->post(t, checkedMsg(true));
  run(0.5);
  poster->post(t, checkedMsg(false));
  // This is 1.4 s after the first message and 0.9 s after the second. The first delay alone would
  // have ended at 1 s, so the empty mask list shows that the second message restarted the wait.
  run(0.9);
  EXPECT_TRUE(mediator->masks().empty());
  run(0.2);
  ASSERT_EQ(mediator->masks().size(), 1u);
  EXPECT_EQ(t->currentState(), "unblocked");
  EXPECT_EQ(mediator->masks()[0].getMask(msgkey::mask), kFileUnblocked);
}

TEST_F(TileMaskTest, AnAnimationShownAgainStillPlays) {
  auto t = make(false);
  frame();
  EXPECT_EQ(t->currentState(), "unblocked");
  auto unblocked = t->currentAnim();
  for (bool checked : {true, false}) {
    poster->post(t, checkedMsg(checked));
    frame();
  }
  // Going to "blocked" and back must bring up the same clip object, not a new one, so the clip has
  // to survive being hidden.
  ASSERT_EQ(t->currentAnim(), unblocked);
  EXPECT_FALSE(unblocked->isDisposed());
  EXPECT_TRUE(unblocked->visible());
  EXPECT_FALSE(t->stateAnim("blocked")->visible()) << "one state animation shows at a time";
  const int before = unblocked->currentFrame();
  run(0.2);
  EXPECT_NE(unblocked->currentFrame(), before) << "it advances on the frame clock again";
}

}  // namespace
