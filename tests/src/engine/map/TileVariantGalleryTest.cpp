// The tile variants, traps and decorations of a fixture level drawn on the offscreen stage in
// their states, written as screenshots: at rest, while changing, and after the changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <pugixml.hpp>

#include "Root.h"
#include "core/SoundController.h"
#include "engine/IsoCamera.h"
#include "engine/IsoEngine.h"
#include "engine/map/file/IsoMapCreatorFromXML.h"
#include "engine/objects/anims/BreakableElements.h"
#include "engine/objects/superObjects/bellAndMasterSound/Bell.h"
#include "engine/objects/tiles/Crystals.h"
#include "engine/objects/tiles/DestructibleTile.h"
#include "engine/objects/tiles/DestructibleTileType2.h"
#include "engine/objects/tiles/TileMask.h"
#include "engine/objects/tiles/TileTwoStates.h"
#include "engine/objects/traps/TrapInterval.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/app/Application.h"
#include "platform/armature/WorldClock.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Sprite.h"
#include "platform/tween/Tweens.h"
#include "support/CleanRun.h"
#include "view/misc/MovieClipExtended.h"

namespace {

using namespace orv;
using orv::platform::Point;
namespace fs = std::filesystem;

// Draws one fixture level on a headless 720 by 480 stage and advances it by hand, so each picture
// is taken at a known time. SetUp prepares the application and its graphics; the test then builds
// the map into the engine, hands messages straight to the objects, steps the clock, and checks
// both object states and drawn pixels. The order matters: layer_ has to be set before get is used,
// and a drawn frame has to come before colourAt, because ordinary steps do not draw.
class TileVariantGalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::AppConfig config;
    config.headless = true;
    config.manualClock = true;
    config.width = 720;
    config.height = 480;
    config.appDir = ORV_TEST_APP_DIR;
    app_ = &platform::Application::create(config);
    ASSERT_TRUE(app_->init());
    assets_ = std::make_unique<platform::AssetManager>(2);
    for (const char* f : {"worlds/garden/2x/gardenGraphics.xml", "worlds/garden/2x/gardenGraphics.png"})
      assets_->enqueue((fs::path(ORV_TEST_APP_DIR) / "assets" / f).string());
    // The queue is worked off before Root receives the manager, so objects built later do not meet
    // a half-loaded atlas.
    assets_->loadQueueSync();
    Root::setAssets(assets_.get());
  }
  void TearDown() override {
    // holder_ is still null when an assertion ended SetUp or the test before the stage was put
    // together.
    if (holder_) holder_->removeFromParent();
    // The run refers to the asset manager this fixture owns: end it first.
    test::CleanRun::reset();
  }
  // One step is 0.02 s, so step(35) moves the clock by 0.7 s. Drawing is off by default because
  // only the frames that are saved or read back need it.
  void step(int n = 1, bool draw = false) {
    for (int i = 0; i < n; ++i) app_->step(0.02, draw);
  }
  // Taking a picture costs one drawn frame, so each call also moves the clock on by 0.02 s. A
  // failed save ends this helper but not the test that called it.
  void shoot(const std::string& name) {
    step(1, true);
    const fs::path out = fs::temp_directory_path() / ("orv-tilevariants-" + name + ".png");
    ASSERT_TRUE(app_->saveScreenshot(out.string()));
    std::printf("screenshot: %s\n", out.string().c_str());
  }
  // The result is null when the layer gives no object for the id, and also when the object is not
  // a T.
  template <class T>
  std::shared_ptr<T> get(const std::string& id) {
    return std::dynamic_pointer_cast<T>(layer_->getObject(id));
  }
  // The colour drawn at a tile's top face (the centre of its diamond, (64, 96) from its origin).
  std::array<int, 3> colourAt(const IsoDisplayObject& o) {
    const Point p = o.localToGlobal(Point(64, 96));
    int w = 0, h = 0;
    auto px = app_->readPixels(w, h);
    // Pixels lie row by row with four bytes each, so on a 720 wide stage the point (270, 250)
    // starts at byte (250 * 720 + 270) * 4 = 721080. Fractions of the point are cut off, the point
    // must lie on the stage, and the fourth byte is left out of the result.
    const auto* c = &px[(static_cast<std::size_t>(p.y) * w + static_cast<std::size_t>(p.x)) * 4];
    return {c[0], c[1], c[2]};
  }

  platform::Application* app_ = nullptr;
  std::unique_ptr<platform::AssetManager> assets_;
  platform::SpritePtr holder_;
  IsoLayerPtr layer_;
  pugi::xml_document doc_;
};

TEST_F(TileVariantGalleryTest, EachKindInItsStates) {
  ASSERT_TRUE(doc_.load_file((fs::path(ORV_TEST_FIXTURES) / "levels" / "tile_variants_gallery.xml").c_str()));
  auto& engine = *IsoEngine::instance();
  engine.init();
  IsoMapCreatorFromXML reader;
  ASSERT_TRUE(reader.create(doc_, engine));
  layer_ = engine.getSceneById("scene1")->getLayerById("bkgn");
  // A second formation beside the one from the file, to be rung.
  auto rung = std::make_shared<Crystals>("rung", Point(5, 2), 0, layer_, MaskDirection(0, 0, 0, 0, 0),
                                         MaskDirection(1, 1, 1, 1, 0), 0);
  // The pictures are attached before the formation joins the layer, where post later finds it by
  // its id.
  rung->addBase("garden_crystals_base", Point(12, 12));
  rung->addGlow("garden_crystals_glow", Point(-3, 25));
  rung->addExplosion("garden_crystals_explosion", Point(-8, 20), 10);
  layer_->addTile2(rung);

  holder_ = platform::make<platform::Sprite>();
  holder_->setPosition(270, 250);
  app_->stage().addChild(holder_);
  holder_->addChild(IsoEngine::instance());
  engine.setActiveScene("scene1");
  auto camera = engine.camera;
  // The view is set before the engine starts and then frozen, so all four screenshots share one
  // framing and can be compared.
  camera->unlock();
  camera->moveTo(0, 0, 0);
  camera->zoomInOut(1, 0);
  camera->freeze();
  engine.start();
  step(20);
  shoot("1-at-rest");
  auto hidden = get<TileTwoStates>("hidden");
  auto shown = get<TileTwoStates>("shown");
  ASSERT_TRUE(hidden && shown);
  EXPECT_FALSE(hidden->visible());

  // The poster and the bell are not added to the layer; they serve only as the senders named in
  // the messages.
  auto poster = std::make_shared<IsoDisplayObject>("poster", Point(0, 0), 0, layer_);
  auto bell = std::make_shared<Bell>("bell", Point(0, 0), 0, layer_, false, 0);
  // The message is taken by value, so adding the sender leaves the caller's copy alone, while
  // recive still gets the modifiable object it asks for. The call goes directly to the object,
  // with no mediator between.
  auto post = [&](const IsoDisplayObjectPtr& from, const std::string& to, Message m) {
    m.setObject(msgkey::sender, from);
    layer_->getObject(to)->recive(m);
  };
  auto checked = [](bool v) {
    Message m;
    m.set(msgkey::checked, v);
    m.set(msgkey::order, "switch - change state");
    return m;
  };
  // The two tiles start in opposite states and get opposite values, so both directions of the
  // change are covered.
  post(poster, "hidden", checked(true));
  post(poster, "shown", checked(false));
  post(poster, "roots", checked(true));
  post(bell, "rung", checked(true));
  Message meteor = checked(true);
  meteor.set(msgkey::state, DestructibleTileType2::METEOR_DESTROYED);
  post(poster, "meteorTile", meteor);
  // The hero stops on the collapsing tile and sets off again.
  auto hero = std::make_shared<Hero>("hero", Point(4, 1), 0, layer_, 10, "game object - hero", 0, "");
  for (const char* state : {WalkableObject::STANDING, WalkableObject::WALKING}) {
    Message m;
    m.set(msgkey::state, state);
    m.set(msgkey::place, Point(4, 1));
    post(hero, "crumbling", m);
  }
  step(35);  // 0.7 s: fades half way, the trap out, the collapse and the shattering under way
  shoot("2-changing");
  EXPECT_FALSE(get<TrapInterval>("trap")->isHidden());
  EXPECT_TRUE(get<DestructibleTile>("crumbling")->content()->isPlaying());

  step(100);  // 2.7 s
  shoot("3-changed");
  EXPECT_TRUE(hidden->visible());
  // The exact comparison demands a finished fade; a tile still slightly transparent would fail.
  EXPECT_DOUBLE_EQ(hidden->alpha(), 1);
  EXPECT_FALSE(shown->visible());
  EXPECT_EQ(get<TileMask>("roots")->currentState(), "blocked");
  EXPECT_TRUE(get<DestructibleTileType2>("meteorTile")->isDestroyed());
  EXPECT_DOUBLE_EQ(rung->baseImg()->alpha(), 0);
  // The shown tile's place now shows the stage behind it, the hidden one's the raised tile.
  const auto bg = colourAt(*shown);
  EXPECT_NEAR(bg[0], 0x3a, 3);
  EXPECT_NEAR(bg[1], 0x6a, 3);
  EXPECT_NEAR(bg[2], 0x8a, 3);
  const auto raised = colourAt(*hidden);
  // The differences of the three channels are added up. A pixel within the tolerance of 3 used
  // above could reach only 9, so a sum over 40 cannot be the bare background.
  EXPECT_GT(std::abs(raised[0] - 0x3a) + std::abs(raised[1] - 0x6a) + std::abs(raised[2] - 0x8a), 40);

  step(80);  // 4.3 s: the shards break apart
  shoot("4-later");
  EXPECT_TRUE(get<BreakableElements>("shards")->isAnimating());
}

}  // namespace
