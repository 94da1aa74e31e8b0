// Pictures with tweens, particle effects and their table, and the level textures.
#include <cmath>
#include <filesystem>

#include "ContentFixture.h"
#include "consts/EmbededParticlesAssets.h"
#include "core/GameAssetManager.h"
#include "engine/objects/extended/Image2D.h"
#include "engine/objects/extended/Particles.h"
#include "platform/assets/AssetManager.h"
#include "platform/particles/ParticleDisplay.h"
#include "platform/runtime/Runtime.h"
#include "platform/xml/Xml.h"
#include "support/CleanRun.h"

namespace contenttest {

using platform::FrameClock;
using platform::Texture;

using Image2DTest = ContentFixture;

// The numbers show how setupObject works: position and scale are doubled and y is negated, so 10,
// 20 at scale 0.5 becomes x 20, y -40 and scale 1. The pivot comes from the size of the texture,
// here 40 by 20: "center" gives 40 / 2 = 20 across and "bottom" gives the full 20 down.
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
  // A second setup replaces the first one completely: the pivot is worked out again from the
  // texture ("right" is 40, "top" is 0) and the touch flag follows the last argument.
  img->setupObject(0, 0, "right", "top", 1, true);
  EXPECT_DOUBLE_EQ(img->pivotX(), 40);
  EXPECT_DOUBLE_EQ(img->pivotY(), 0);
  EXPECT_TRUE(img->touchable());
}

// In addTween the arguments are x, y, scale, rotation in degrees, alpha, duration, delay,
// transition, reverse and repeat count. Position and scale targets go through the same doubling
// and y flip as in setupObject, so the target 10, 5 is reached at 20, -10.
TEST_F(Image2DTest, TweensGoToAbsoluteTargetsWithRepeatAndReverse) {
  auto& clock = FrameClock::main();
  auto img = platform::make<Image2D>("i", Texture::fromColor(10, 10, 0xFFFFFFFF));
  // Scale 1 is stored as 2, which is the value the reversed run has to come back to.
  img->setupObject(0, 0, "left", "top", 1);
  // Two runs, the second backwards: ends where it started.
  img->addTween(10, 5, 0.5, 90, 0, 1, 0, "linear", true, 2);
  // One call makes one tween that drives all the properties together, not one tween for each
  // property.
  ASSERT_EQ(img->tweens().size(), 1u);
  // Half of the one-second linear run, so each value is halfway: x is 10 on the way to 20 and y is
  // -5 on the way to -10.
  clock.advanceTime(0.5);
  EXPECT_NEAR(img->x(), 10, 1e-9);
  EXPECT_NEAR(img->y(), -5, 1e-9);
  clock.advanceTime(0.5);
  EXPECT_NEAR(img->x(), 20, 1e-9);
  EXPECT_NEAR(img->y(), -10, 1e-9);
  EXPECT_NEAR(img->scaleX(), 1, 1e-9);  // 0.5 × 2
  EXPECT_NEAR(img->rotation(), M_PI / 2, 1e-9);
  EXPECT_NEAR(img->alpha(), 0, 1e-9);  // a target of 0 drives the property to 0
  // The second run takes one more second and goes backwards, so x returns to 0, scale to 2 and
  // alpha to 1.
  clock.advanceTime(1.0);
  EXPECT_NEAR(img->x(), 0, 1e-9);
  EXPECT_NEAR(img->scaleX(), 2, 1e-9);
  EXPECT_NEAR(img->alpha(), 1, 1e-9);
  // Both runs are used up after two seconds. More time must not move the picture, and the clock
  // must no longer hold a tween for it.
  clock.advanceTime(1.0);
  EXPECT_NEAR(img->x(), 0, 1e-9);
  EXPECT_FALSE(clock.containsTweens(img.get()));

  // repeat 0 with reverse: back and forth without end, after a delay waited once.
  auto loop = platform::make<Image2D>("l", Texture::fromColor(10, 10, 0xFFFFFFFF));
  // This picture had no setupObject call; the tween starts from the state it was made with. The
  // delay of 0.5 s is used up by the next step, so each later step of 1 s covers exactly one run.
  loop->addTween(10, 0, 1, 0, 1, 1, 0.5, "", true, 0);
  clock.advanceTime(0.5);
  EXPECT_NEAR(loop->x(), 0, 1e-9);
  // Even runs end at the target, 20, and odd runs end back at 0. If the delay were waited again
  // before each run, the samples would fall in the middle of a run and miss both values.
  for (int run = 0; run < 5; ++run) {
    clock.advanceTime(1.0);
    EXPECT_NEAR(loop->x(), run % 2 == 0 ? 20 : 0, 1e-9) << run;
  }
  // Five runs are done and the tween is still on the clock, so an endless tween has to be taken
  // off by hand, as here, or by leaving the stage.
  EXPECT_TRUE(clock.containsTweens(loop.get()));
  loop->removeTween();
  EXPECT_FALSE(clock.containsTweens(loop.get()));
}

// The first tween repeats without end and would never leave the clock by itself, so finding none
// afterwards proves that the removal took it off. The test's own pointer keeps the picture alive
// long enough to ask whether it was disposed.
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

// The table is asked by exact id. The rows tie each id to the address of its own static archive,
// so two ids that share a resource, such as the snow ones, must still give different archives.
TEST(ParticleTableTest, IdsMapToTheirArchivesCaseSensitively) {
  EmbededParticlesAssets::init();
  using E = EmbededParticlesAssets;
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
    // This stops the test on a mismatch, because a null result would be dereferenced on the next
    // line.
    ASSERT_EQ(a, r.field) << r.id;
    EXPECT_STREQ(a->resource, r.resource);
    ASSERT_NE(a->data(), nullptr) << r.id;
    // Each instance is a fresh copy of the same bytes.
    auto one = a->instantiate(), two = a->instantiate();
    // Two instances must be equal in content but lie in different memory, so that changing one
    // cannot alter the other or the archive.
    EXPECT_EQ(one.size(), a->size());
    EXPECT_EQ(one, two);
    EXPECT_NE(one.data(), two.data());
  }
  // The snowfall entries are separate archives over the same bytes: the data pointers are equal
  // although the archive addresses differ.
  EXPECT_EQ(E::getParticlesRef("snowfallmid")->data(), E::getParticlesRef("snow")->data());
  // A capital letter, a trailing space or an unknown name gives null. Any folding of case has to
  // happen before the table is asked.
  for (const char* miss : {"Snow", "SnowfallTop", "", "snow ", "rain"}) EXPECT_EQ(E::getParticlesRef(miss), nullptr) << miss;
}

class ParticlesTest : public ContentFixture {
 protected:
  // The table is filled after the base set-up, before any test makes a Particles object that looks
  // its name up there.
  void SetUp() override {
    ContentFixture::SetUp();
    EmbededParticlesAssets::init();
  }
  // Gives the drawn effect of a loaded Particles object, which is its first child. The result is
  // null while there is no child yet, or when the child is of another type, so callers check it
  // before use.
  static platform::ParticleDisplayPtr display(const ParticlesPtr& p) {
    if (p->numChildren() == 0) return nullptr;
    return std::dynamic_pointer_cast<platform::ParticleDisplay>(p->getChildAt(0));
  }
};

// The table itself finds only "snowfalltop", so the mixed-case name can load only because it is
// folded to lower case on the way there. effectName still returns the spelling that was passed in.
TEST_F(ParticlesTest, LoadsLaterAndAnyCaseOfTheNameFindsTheSameEffect) {
  auto mixed = platform::make<Particles>("SnowfallTop");
  auto lower = platform::make<Particles>("snowfalltop");
  app->stage().addChild(mixed);
  app->stage().addChild(lower);
  // Never within the set-up: nothing is drawn and advancing does nothing until the load completes.
  EXPECT_FALSE(mixed->isReady());
  // Scene code may advance an object whose effect has not arrived yet; the call has to pass
  // without building anything.
  mixed->advanceTime(0.02);
  EXPECT_EQ(mixed->numChildren(), 0);
  frames(1);
  ASSERT_TRUE(mixed->isReady());
  ASSERT_TRUE(lower->isReady());
  EXPECT_EQ(mixed->effectName(), "SnowfallTop");
  auto dm = display(mixed), dl = display(lower);
  ASSERT_TRUE(dm && dl && dm->effect() && dl->effect());
  // The two objects hold separate effects, so they are compared by their number of emitters and
  // the name of the first one.
  EXPECT_EQ(dm->effect()->emitters().size(), dl->effect()->emitters().size());
  EXPECT_EQ(dm->effect()->emitters()[0].config().name, dl->effect()->emitters()[0].config().name);
  EXPECT_FALSE(mixed->touchable());

  // Not advanced by the frames (nobody calls advanceTime); each call is one fixed step.
  const auto steps = dm->effect()->stepCount();
  frames(3);
  EXPECT_EQ(dm->effect()->stepCount(), steps);
  // The time passed in does not matter: 5.0 and 0.0 each count as one step, which makes two in
  // all.
  mixed->advanceTime(5.0);
  mixed->advanceTime(0.0);
  EXPECT_EQ(dm->effect()->stepCount(), steps + 2);

  // Tear-down: nothing drawn any more, never ready again.
  auto effect = dm->effect();
  mixed->removeFromParent();
  EXPECT_FALSE(mixed->isReady());
  EXPECT_EQ(mixed->numChildren(), 0);
  EXPECT_TRUE(effect->isDestroyed());
  mixed->advanceTime(0.02);
  lower->removeFromParent();
}

// A name without an archive is no error. The object stays an empty container that can be staged,
// advanced and removed like the others.
TEST_F(ParticlesTest, UnknownNameGivesAnEmptyContainerAndALateLoadIsIgnored) {
  auto unknown = platform::make<Particles>("Rain");
  app->stage().addChild(unknown);
  frames(2);
  EXPECT_FALSE(unknown->isReady());
  EXPECT_EQ(unknown->numChildren(), 0);
  unknown->advanceTime(0.02);

  // Off the stage before the load completes: nothing is built or drawn.
  auto gone = platform::make<Particles>("fire");
  app->stage().addChild(gone);
  // Removed before any frame has run, so the load is still pending. The two frames that follow
  // give it time to complete, and it must find the object already torn down.
  gone->removeFromParent();
  frames(2);
  EXPECT_FALSE(gone->isReady());
  EXPECT_EQ(gone->numChildren(), 0);
  EXPECT_TRUE(gone->isDisposed());
  unknown->removeFromParent();
}

// The last argument of probe decides whether the scene passes its time on to the object's effects.
// Two objects that differ in it are run side by side in one layer.
TEST_F(ParticlesTest, PlacedObjectAdvancesItsEffectsOnlyWhenAutoUpdated) {
  auto scene = makeScene();
  auto layer = makeLayer(scene);
  scene->addLayer(layer);
  auto still = layer->addObject(probe(layer, "still", {1, 1}, false));
  auto moving = layer->addObject(probe(layer, "moving", {2, 2}, true));
  still->addParticles("p", {5, 6}, "fire");
  moving->addParticles("p", {0, 0}, "desertDust");
  ASSERT_EQ(still->particles().size(), 1u);
  // The offset is doubled as for pictures, but y keeps its sign: 5, 6 becomes 10, 12, not 10, -12.
  EXPECT_DOUBLE_EQ(still->particles()[0]->x(), 10);
  EXPECT_DOUBLE_EQ(still->particles()[0]->y(), 12);  // y points down here
  app->stage().addChild(scene);
  // The effects load only once the scene is on the stage, and one frame is enough for both.
  frames(1);
  ASSERT_TRUE(still->particles()[0]->isReady());
  ASSERT_TRUE(moving->particles()[0]->isReady());
  auto ds = display(still->particles()[0]), dm = display(moving->particles()[0]);
  // The counts are taken after that frame, so any step it made is left out of the comparison.
  const auto s0 = ds->effect()->stepCount(), m0 = dm->effect()->stepCount();
  // The scene is advanced directly, four times. The updated object gains exactly four steps, one
  // for each call, and the other gains none.
  for (int i = 0; i < 4; ++i) scene->advanceTime(0.02);
  EXPECT_EQ(ds->effect()->stepCount(), s0);
  EXPECT_EQ(dm->effect()->stepCount(), m0 + 4);
  scene->removeFromParent();
}

class GameAssetManagerTest : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    assets = std::make_unique<platform::AssetManager>(2);
    // Root gets a bare pointer, and ownership stays with the fixture. GameAssetManager works on
    // this manager, which is why the tests can read its queue and atlases.
    Root::setAssets(assets.get());
    platform::Runtime::setApplicationDirectory(ORV_TEST_APP_DIR);
  }
  void TearDown() override {
    // The run refers to the asset manager this fixture owns: end it before the manager goes.
    orv::test::CleanRun::reset();
    assets.reset();
  }
  // The parse result is checked with EXPECT because ASSERT can only be used in functions that
  // return void. The document cannot be copied, only moved out to the caller.
  pugi::xml_document doc(const std::string& text) {
    pugi::xml_document d;
    std::string err;
    EXPECT_TRUE(platform::xml::parse(d, text, err)) << err;
    return d;
  }
  // Pumps the manager like the application does, up to `n` times.
  void pump(int n = 50) {
    // The work is done in the condition. The loop ends as soon as pump reports nothing left, and
    // the limit keeps a queue that never empties from hanging the test.
    for (int i = 0; i < n && assets->pump(1e9); ++i) {
    }
  }
  std::unique_ptr<platform::AssetManager> assets;
};

// One document holds each way an entry can be left out: a comment on one line, a comment over
// several lines, an entry inside a group, and an entry outside any list. It also has a second list
// elsewhere, which must be found too.
static const char* kLevel = R"(<?xml version="1.0"?>
<level>
  <content>
    <assets>
      <textureAtlases>
        <textureAtlas name="assets/worlds/cold/{0}x/coldGraphics.xml"/>
        <!-- <textureAtlas name="assets/worlds/dark/{0}x/darkGraphics.xml"/> -->
        <!--
        <textureAtlas name="assets/worlds/dark/{0}x/darkGraphics.png"/>
        -->
        <textureAtlas name="assets/worlds/cold/{0}x/coldGraphics.png"/>
        <group><textureAtlas name="nested/not/a/direct/child.png"/></group>
      </textureAtlases>
    </assets>
  </content>
  <textureAtlas name="stray/outside/a/list.png"/>
  <more><textureAtlases><textureAtlas name="assets/second/{0}x/list.png"/></textureAtlases></more>
</level>)";

TEST_F(GameAssetManagerTest, AtlasListSkipsCommentsAndNonDirectChildren) {
  auto d = doc(kLevel);
  EXPECT_EQ(GameAssetManager::atlasNames(d),
            (std::vector<std::string>{"assets/worlds/cold/{0}x/coldGraphics.xml",
                                      "assets/worlds/cold/{0}x/coldGraphics.png", "assets/second/{0}x/list.png"}));
  // Each placeholder in the name is filled in, not just the first.
  EXPECT_EQ(GameAssetManager::withScaleFactor("a/{0}x/b{0}.png", 2), "a/2x/b2.png");
}

TEST_F(GameAssetManagerTest, LoadsTheListedAtlasOnceAndCallsBackOnce) {
  auto d = doc(kLevel);
  int calls = 0;
  GameAssetManager::instance().loadAssets(d, [&] { ++calls; });
  // The missing third file is skipped: the two files of the cold folder are queued.
  EXPECT_EQ(assets->numQueuedAssets(), 2);
  // loadAssets only queues. The callback comes from pumping, so a caller cannot rely on textures
  // right after the call.
  EXPECT_EQ(calls, 0);
  pump();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(assets->getTextureAtlasNames(), (std::vector<std::string>{"coldGraphics"}));
  EXPECT_TRUE(assets->hasTexture("tile_cold_1"));
  pump();
  EXPECT_EQ(calls, 1);
}

TEST_F(GameAssetManagerTest, NamesLeavingTheApplicationFolderAreRefusedAndAnEmptyListStillCallsBack) {
  for (const char* bad : {"/etc/passwd", "../outside.png", "assets/../../outside.png", "assets\\worlds\\x.png", "..",
                          "", "assets/worlds"}) {
    EXPECT_FALSE(GameAssetManager::isConfinedPath(bad) &&
                 std::filesystem::is_regular_file(std::filesystem::path(ORV_TEST_APP_DIR) / bad))
        << bad;
  }
  // The length is given because a plain literal would end at the zero byte and test "assets/a"
  // instead.
  EXPECT_FALSE(GameAssetManager::isConfinedPath(std::string("assets/a\0b.png", 14)));
  EXPECT_TRUE(GameAssetManager::isConfinedPath("assets/worlds/cold/2x/coldGraphics.png"));
  // Two dots are refused only as a whole path segment, not as part of a longer name.
  EXPECT_TRUE(GameAssetManager::isConfinedPath("assets/..hidden/x..png"));

  auto d = doc(R"(<level><textureAtlases>
      <textureAtlas name="/etc/passwd"/>
      <textureAtlas name="../../../../../../etc/hostname"/>
      <textureAtlas name="assets\worlds\cold\2x\coldGraphics.png"/>
      <textureAtlas name="assets/worlds"/>
      <textureAtlas/>
    </textureAtlases></level>)");
  int calls = 0;
  GameAssetManager::instance().loadAssets(d, [&] { ++calls; });
  // None of the five entries may reach the queue, yet the callback has to come, or a level waiting
  // for its textures would never start.
  EXPECT_EQ(assets->numQueuedAssets(), 0);
  pump();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(assets->getTextureAtlasNames().empty());

  auto empty = doc("<level><content><assets/></content></level>");
  GameAssetManager::instance().loadAssets(empty, [&] { ++calls; });
  pump();
  EXPECT_EQ(calls, 2);
}

TEST_F(GameAssetManagerTest, ClearAssetKeepsOnlyTheMenuAtlasAndEverythingElse) {
  auto d = doc(kLevel);
  GameAssetManager::instance().loadAssets(d, [] {});
  assets->enqueue(std::string(ORV_TEST_APP_DIR) + "/assets/menu/2x");
  assets->loadQueueSync();
  pump();
  auto before = assets->getTextureAtlasNames();
  // Both atlases must be there first, otherwise the check after the clearing would prove nothing.
  ASSERT_NE(std::find(before.begin(), before.end(), "menu"), before.end());
  ASSERT_NE(std::find(before.begin(), before.end(), "coldGraphics"), before.end());
  // A texture added by name belongs to no atlas, so clearing the atlases has to leave it alone.
  assets->addTexture("single", Texture::fromColor(2, 2, 0xFFFFFFFF));
  GameAssetManager::instance().clearAsset();
  EXPECT_EQ(assets->getTextureAtlasNames(), (std::vector<std::string>{"menu"}));
  EXPECT_TRUE(assets->hasTexture("single"));
  EXPECT_TRUE(assets->hasTexture("grid"));
  EXPECT_FALSE(assets->hasTexture("tile_cold_1"));
}

}  // namespace contenttest
