// Pictures with tweens, and particle effects with their table.
#include <cmath>

#include "consts/EmbededParticlesAssets.h"
#include "engine/objects/extended/Image2D.h"
#include "engine/objects/extended/Particles.h"
#include "platform/particles/ParticleDisplay.h"
#include "support/ContentFixture.h"

namespace contenttest {

using platform::FrameClock;
using platform::Texture;

using Image2DTest = ContentFixture;

// Positions are doubled and y is negated: (10, 20) becomes (20, -40). The scale is doubled too, so
// 0.5 gives 1. The pivot comes from the texture size: the centre of width 40 is 20, the bottom of
// height 20 is 20.
TEST_F(Image2DTest, SetupPlacesInDesignUnitsWithYUpAndAlignsThePivot) {
  auto img = platform::make<Image2D>("body", Texture::fromColor(40, 20, 0xFFFFFFFF));
  EXPECT_EQ(img->id, "body");
  img->setupObject(10, 20, "center", "bottom", 0.5, false);
  EXPECT_DOUBLE_EQ(img->x(), 20);
  EXPECT_DOUBLE_EQ(img->y(), -40);
  EXPECT_DOUBLE_EQ(img->pivotX(), 20);
  EXPECT_DOUBLE_EQ(img->pivotY(), 20);
  EXPECT_DOUBLE_EQ(img->scaleX(), 1);
  EXPECT_DOUBLE_EQ(img->scaleY(), 1);
  EXPECT_FALSE(img->touchable());
  img->setupObject(0, 0, "right", "top", 1, true);
  EXPECT_DOUBLE_EQ(img->pivotX(), 40);
  EXPECT_DOUBLE_EQ(img->pivotY(), 0);
  EXPECT_TRUE(img->touchable());
}

// The arguments of addTween run x, y, scale, degrees, alpha, seconds, delay, transition, reverse,
// repeat. Targets are converted as in setupObject, so (10, 5) ends at (20, -10), and degrees
// become radians.
TEST_F(Image2DTest, TweensGoToAbsoluteTargetsWithRepeatAndReverse) {
  auto& clock = FrameClock::main();
  auto img = platform::make<Image2D>("i", Texture::fromColor(10, 10, 0xFFFFFFFF));
  img->setupObject(0, 0, "left", "top", 1);
  // Two runs, the second backwards: ends where it started.
  img->addTween(10, 5, 0.5, 90, 0, 1, 0, "linear", true, 2);
  ASSERT_EQ(img->tweens().size(), 1u);
  clock.advanceTime(0.5);
  EXPECT_NEAR(img->x(), 10, 1e-9);
  EXPECT_NEAR(img->y(), -5, 1e-9);
  clock.advanceTime(0.5);
  EXPECT_NEAR(img->x(), 20, 1e-9);
  EXPECT_NEAR(img->y(), -10, 1e-9);
  EXPECT_NEAR(img->scaleX(), 1, 1e-9);  // 0.5 × 2
  EXPECT_NEAR(img->rotation(), M_PI / 2, 1e-9);
  EXPECT_NEAR(img->alpha(), 0, 1e-9);  // a target of 0 drives the property to 0
  clock.advanceTime(1.0);
  EXPECT_NEAR(img->x(), 0, 1e-9);
  EXPECT_NEAR(img->scaleX(), 2, 1e-9);
  EXPECT_NEAR(img->alpha(), 1, 1e-9);
  clock.advanceTime(1.0);
  EXPECT_NEAR(img->x(), 0, 1e-9);
  EXPECT_FALSE(clock.containsTweens(img.get()));

  // repeat 0 with reverse: back and forth without end, after a delay waited once.
  auto loop = platform::make<Image2D>("l", Texture::fromColor(10, 10, 0xFFFFFFFF));
  loop->addTween(10, 0, 1, 0, 1, 1, 0.5, "", true, 0);
  clock.advanceTime(0.5);
  EXPECT_NEAR(loop->x(), 0, 1e-9);
  // Even runs end at the target and odd ones at the start. If the delay were waited again in each
  // run, x would be at 10 after run 1, since half of that second would pass in waiting.
  for (int run = 0; run < 5; ++run) {
    clock.advanceTime(1.0);
    EXPECT_NEAR(loop->x(), run % 2 == 0 ? 20 : 0, 1e-9) << run;
  }
  EXPECT_TRUE(clock.containsTweens(loop.get()));
  loop->removeTween();
  EXPECT_FALSE(clock.containsTweens(loop.get()));
}

// Two tweens run at once, so containsTweens turning false shows that the single removal took both
// off the clock.
TEST_F(Image2DTest, LeavingTheStageTakesItsTweensOffAndDisposesIt) {
  auto img = platform::make<Image2D>("i", Texture::fromColor(10, 10, 0xFFFFFFFF));
  app->stage().addChild(img);
  img->addTween(10, 0, 1, 0, 1, 1, 0, "easeInOut", false, 0);
  img->addTween(0, 10, 1, 0, 1, 2);
  EXPECT_TRUE(FrameClock::main().containsTweens(img.get()));
  img->removeFromParent();
  EXPECT_FALSE(FrameClock::main().containsTweens(img.get()));
  EXPECT_TRUE(img->isDisposed());
}

TEST(ParticleTableTest, IdsMapToTheirArchivesCaseSensitively) {
  EmbededParticlesAssets::init();
  using E = EmbededParticlesAssets;
  // A row pairs an id with the address of the static record it must give and with the name of the
  // resource behind it. Four ids share the resource snow, so the name alone could not tell their
  // records apart.
  struct Row {
    const char* id;
    const E::Archive* field;
    const char* resource;
  };
  const Row rows[] = {
      {"fire", &E::Fire, "blazing_fire"},
      {"snow", &E::Snow, "snow"},
      {"snowfalltop", &E::SnowfallTop, "snow"},
      {"snowfallmid", &E::SnowfallMid, "snow"},
      {"snowfallbot", &E::SnowfallBot, "snow"},
      {"gardenleaves", &E::Leaves, "gardenParticleLeafs"},
      {"gardenfishes", &E::Fishes, "gardenParticleFish"},
      {"darkcrystals", &E::Crystals, "darkParticleCrystals"},
      {"coldclouds", &E::ColdClouds, "coldParticleClouds"},
      {"coldcloudsnight", &E::ColdCloudsNight, "coldParticleCloudsNight"},
      {"coldsnow", &E::ColdSnow, "coldParticleSnow"},
      {"coldsnownight", &E::ColdSnowNight, "coldParticleSnowNight"},
      {"desertclouds", &E::DesertClouds, "desertParticleClouds"},
      {"desertdust", &E::DesertDust, "desertParticleDust"},
      {"menuparticles", &E::MenuParticles, "menuParticleClouds"},
  };
  for (const auto& r : rows) {
    const E::Archive* a = E::getParticlesRef(r.id);
    // Compared by address: the lookup has to return the table's own record, not an equal copy. A
    // miss ends the test here, before the pointer is read.
    ASSERT_EQ(a, r.field) << r.id;
    EXPECT_STREQ(a->resource, r.resource);
    ASSERT_NE(a->data(), nullptr) << r.id;
    // Each instance is a fresh copy of the same bytes.
    auto one = a->instantiate(), two = a->instantiate();
    EXPECT_EQ(one.size(), a->size());
    EXPECT_EQ(one, two);
    EXPECT_NE(one.data(), two.data());
  }
  // These are two different records over one block of bytes: ids that share this resource do not
  // hold a copy each.
  EXPECT_EQ(E::getParticlesRef("snowfallmid")->data(), E::getParticlesRef("snow")->data());
  for (const char* miss : {"Snow", "SnowfallTop", "", "snow ", "rain"})
    EXPECT_EQ(E::getParticlesRef(miss), nullptr) << miss;
}

class ParticlesTest : public ContentFixture {
 protected:
  // The archive table is set up before a test makes its first effect. This runs again for each
  // test, so init has to bear repeated calls.
  void SetUp() override {
    ContentFixture::SetUp();
    EmbededParticlesAssets::init();
  }
  // The display of a loaded effect is the first child of its container. No child yet, or a child
  // of another type, gives null.
  static platform::ParticleDisplayPtr display(const ParticlesPtr& p) {
    if (p->numChildren() == 0) return nullptr;
    return std::dynamic_pointer_cast<platform::ParticleDisplay>(p->getChildAt(0));
  }
};

// The table itself is case-sensitive, so the object has to bring the name to the table's spelling
// before the lookup. effectName still returns the name as it was passed in.
TEST_F(ParticlesTest, LoadsLaterAndAnyCaseOfTheNameFindsTheSameEffect) {
  auto mixed = platform::make<Particles>("SnowfallTop");
  auto lower = platform::make<Particles>("snowfalltop");
  app->stage().addChild(mixed);
  app->stage().addChild(lower);
  // Never within the set-up: nothing is drawn and advancing does nothing until the load completes.
  EXPECT_FALSE(mixed->isReady());
  mixed->advanceTime(0.02);
  EXPECT_EQ(mixed->numChildren(), 0);
  frames(1);
  ASSERT_TRUE(mixed->isReady());
  ASSERT_TRUE(lower->isReady());
  EXPECT_EQ(mixed->effectName(), "SnowfallTop");
  auto dm = display(mixed), dl = display(lower);
  ASSERT_TRUE(dm && dl && dm->effect() && dl->effect());
  EXPECT_EQ(dm->effect()->emitters().size(), dl->effect()->emitters().size());
  EXPECT_EQ(dm->effect()->emitters()[0].config().name, dl->effect()->emitters()[0].config().name);
  EXPECT_FALSE(mixed->touchable());

  // Not advanced by the frames (nobody calls advanceTime); each call is one fixed step.
  const auto steps = dm->effect()->stepCount();
  frames(3);
  EXPECT_EQ(dm->effect()->stepCount(), steps);
  // The length passed in does not matter: 5 seconds and 0 seconds count as one step each, hence
  // steps + 2.
  mixed->advanceTime(5.0);
  mixed->advanceTime(0.0);
  EXPECT_EQ(dm->effect()->stepCount(), steps + 2);

  // Tear-down: nothing drawn any more, never ready again.
  auto effect = dm->effect();
  // Leaving the stage destroys the effect as well as its display. The effect was fetched
  // beforehand so that its state can still be read.
  mixed->removeFromParent();
  EXPECT_FALSE(mixed->isReady());
  EXPECT_EQ(mixed->numChildren(), 0);
  EXPECT_TRUE(effect->isDestroyed());
  mixed->advanceTime(0.02);
  lower->removeFromParent();
}

TEST_F(ParticlesTest, UnknownNameGivesAnEmptyContainerAndALateLoadIsIgnored) {
  auto unknown = platform::make<Particles>("Rain");
  app->stage().addChild(unknown);
  // This is one frame more than a known name needs, so an empty container means no effect rather
  // than a load still pending.
  frames(2);
  EXPECT_FALSE(unknown->isReady());
  EXPECT_EQ(unknown->numChildren(), 0);
  unknown->advanceTime(0.02);

  // Off the stage before the load completes: nothing is built or drawn.
  auto gone = platform::make<Particles>("fire");
  app->stage().addChild(gone);
  // No frame runs between adding and removing, so the load is still pending when the object goes.
  // Its completion must leave the disposed object empty.
  gone->removeFromParent();
  frames(2);
  EXPECT_FALSE(gone->isReady());
  EXPECT_EQ(gone->numChildren(), 0);
  EXPECT_TRUE(gone->isDisposed());
  unknown->removeFromParent();
}

// The last argument of probe switches automatic updating. The two objects differ in it, and their
// step counts show what it does.
TEST_F(ParticlesTest, PlacedObjectAdvancesItsEffectsOnlyWhenAutoUpdated) {
  auto scene = makeScene();
  auto layer = makeLayer(scene);
  scene->addLayer(layer);
  auto still = layer->addObject(probe(layer, "still", {1, 1}, false));
  auto moving = layer->addObject(probe(layer, "moving", {2, 2}, true));
  still->addParticles("p", {5, 6}, "fire");
  moving->addParticles("p", {0, 0}, "desertDust");
  ASSERT_EQ(still->particles().size(), 1u);
  // Offsets are doubled, (5, 6) to (10, 12), but y keeps its sign, unlike in Image2D::setupObject.
  EXPECT_DOUBLE_EQ(still->particles()[0]->x(), 10);
  EXPECT_DOUBLE_EQ(still->particles()[0]->y(), 12);  // y points down here
  app->stage().addChild(scene);
  frames(1);
  ASSERT_TRUE(still->particles()[0]->isReady());
  ASSERT_TRUE(moving->particles()[0]->isReady());
  auto ds = display(still->particles()[0]), dm = display(moving->particles()[0]);
  const auto s0 = ds->effect()->stepCount(), m0 = dm->effect()->stepCount();
  for (int i = 0; i < 4; ++i) scene->advanceTime(0.02);
  EXPECT_EQ(ds->effect()->stepCount(), s0);
  EXPECT_EQ(dm->effect()->stepCount(), m0 + 4);
  scene->removeFromParent();
}

}  // namespace contenttest
