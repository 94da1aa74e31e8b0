// Crystal formations: a bell's checked message shatters after the whole-second delay (mask first,
// then the sound, the explosion, the glow's lighting and the formation gone), further rings shatter
// again, other bell messages do nothing, other senders get the two-state handling.
#include "../ObjectFixture.h"
#include "engine/objects/superObjects/bellAndMasterSound/Bell.h"
#include "engine/objects/superObjects/bellAndMasterSound/SmallBell.h"
#include "engine/objects/tiles/Crystals.h"
#include "view/misc/MovieClipExtended.h"

using namespace objtest;

namespace {

const MaskDirection kStanding(0, 0, 0, 0, 0);
const MaskDirection kShattered(1, 0, 1, 0, 0);

// A bell's messages as the formation sees them, sent on the bell's behalf.
template <class B>
class Ringer : public B {
 public:
  using B::B;
  void post(const IsoDisplayObjectPtr& to, Message msg) {
    msg.setObject(msgkey::sender, this->selfIso());
    to->recive(msg);
  }
};

class CrystalsTest : public ObjectFixture {
 protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    bell = std::make_shared<Ringer<Bell>>("bell", Point(3, 3), 0, layer, false, 0);
    smallBell = std::make_shared<Ringer<SmallBell>>("smallBell", Point(3, 2), 0, layer, false, 0);
    crystals = std::make_shared<Crystals>("crystals", Point(2, 2), 0, layer, kStanding, kShattered, 2);
    crystals->addBase("crystalBase", Point(-20, 60));
    crystals->addGlow("crystalGlow", Point(-20, 60));
    crystals->addExplosion("explosion", Point(-30, 60), 10);
    place(crystals);
  }
  std::shared_ptr<Ringer<Bell>> bell;
  std::shared_ptr<Ringer<SmallBell>> smallBell;
  CrystalsPtr crystals;
};

TEST_F(CrystalsTest, ARingShattersAfterTheDelayMaskFirstThenSoundAndPictures) {
  bell->post(crystals, checkedMsg(false));
  Message ringing;
  ringing.set(msgkey::state, Bell::RINGING);
  smallBell->post(crystals, ringing);
  smallBell->post(crystals, checkedMsg(false));
  run(3);
  EXPECT_TRUE(mediator->masks().empty()) << "checked false or no checked: nothing, not even the two-state handling";
  EXPECT_TRUE(crystals->isVisible());

  bell->post(crystals, checkedMsg(true));
  run(1.98);
  EXPECT_TRUE(mediator->masks().empty());
  EXPECT_TRUE(crystals->isVisible());
  // The mask goes out inside the firing, before anything is shown.
  mediator->log.clear();
  frame();
  ASSERT_EQ(mediator->masks().size(), 1u);
  EXPECT_EQ(mediator->masks()[0].getMask(msgkey::mask), kShattered);
  EXPECT_EQ(mediator->masks()[0].getBool(msgkey::state), false);
  EXPECT_FALSE(crystals->isVisible());
  EXPECT_TRUE(crystals->visible()) << "not faded: the pictures do the showing";
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"sBreakCrystal"});
  EXPECT_DOUBLE_EQ(crystals->explosion()->alpha(), 1);
  EXPECT_TRUE(crystals->explosion()->isPlaying());

  // Glow up to 1 over 0.75 s, dark again at 0.85 s; the formation gone at 0.75 s.
  run(0.4);
  EXPECT_GT(crystals->glowImg()->alpha(), 0.3);
  EXPECT_LT(crystals->glowImg()->alpha(), 0.8);
  EXPECT_DOUBLE_EQ(crystals->baseImg()->alpha(), 1);
  run(0.4);
  EXPECT_DOUBLE_EQ(crystals->baseImg()->alpha(), 0);
  EXPECT_NEAR(crystals->glowImg()->alpha(), 1, 1e-9);
  run(0.1);
  EXPECT_DOUBLE_EQ(crystals->glowImg()->alpha(), 0);
  EXPECT_FALSE(crystals->explosion()->visible()) << "5 frames at 10 fps: the explosion has ended and hides";
}

TEST_F(CrystalsTest, EveryFurtherRingShattersAgainAndTheExplosionStaysHidden) {
  bell->post(crystals, checkedMsg(true));
  run(0.5);
  bell->post(crystals, checkedMsg(true));  // the first ring's timer is not cancelled
  run(1.6);
  EXPECT_EQ(mediator->masks().size(), 1u);
  run(0.5);
  EXPECT_EQ(mediator->masks().size(), 2u);
  EXPECT_FALSE(crystals->explosion()->visible());
  run(3);
  bell->post(crystals, checkedMsg(true));
  run(2.02);
  EXPECT_EQ(mediator->masks().size(), 3u);
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"sBreakCrystal"});
  EXPECT_FALSE(crystals->explosion()->visible());
}

TEST_F(CrystalsTest, OtherSendersGetTheTwoStateHandling) {
  poster->post(crystals, checkedMsg(false));
  run(2.02);
  ASSERT_EQ(mediator->masks().size(), 1u);
  EXPECT_EQ(mediator->masks()[0].getMask(msgkey::mask), kShattered);
  EXPECT_FALSE(crystals->isVisible());
  run(1.1);
  EXPECT_FALSE(crystals->visible()) << "faded out, as a two-state tile";
  EXPECT_TRUE(takeSounds().empty());
}

TEST_F(CrystalsTest, LeavingTheStageCancelsEveryWaitingRing) {
  bell->post(crystals, checkedMsg(true));
  run(0.5);
  bell->post(crystals, checkedMsg(true));
  layer->removeObject(crystals, true);
  run(3);
  EXPECT_TRUE(mediator->masks().empty());
}

}  // namespace
