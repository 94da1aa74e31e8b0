// The hero with its character: animation choice and facing, the end animation 100 ms after the
// last step only, the block wait, walk-over notices and their order, energy orbs, step sounds,
// the one-time set-up, and a hero whose character is missing.
#include <set>

#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Stage.h"
#include "support/WalkFixture.h"

using namespace walktest;
using orv::platform::AppConfig;
using orv::platform::Application;

namespace {

// Starts a headless application on the test asset folder for every test, so character files load
// as in a normal run. Each test then builds its own boards, moves walkers in 20 ms frames and
// compares the last animation started, the facing and the notices received. A step at speed 10
// takes ten such frames, which the frame counts below rely on.
class HeroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppConfig config;
    config.headless = true;
    config.appDir = ORV_TEST_APP_DIR;
    Application::create(config);
  }

  // Loads the character of the asset pack; the load completes on a later timer pass.
  static void loadCharacter(const WalkableObjectPtr& w, const char* file = "assets/anims/hero.zip") {
    w->addWalkableObject(file);
    orv::platform::Timers::instance().advanceBy(1);
    orv::platform::Timers::instance().advanceBy(1);
  }
  static std::string lastAnim(const WalkableObject& w) {
    // The placeholder makes a comparison fail with a readable text when no character was loaded,
    // where following the null armature would crash.
    return w.armature() ? w.armature()->animation().lastAnimationName() : std::string("<none>");
  }
};

}  // namespace

TEST_F(HeroTest, CharacterLoadsStandingFacingLb) {
  Board b(3, 3);
  auto hero = b.addHero({0, 0});
  loadCharacter(hero);
  ASSERT_NE(hero->armature(), nullptr);
  // The first animation is a right-hand one while the face reads "lb", so right after loading the
  // face cannot be worked out from the animation name.
  EXPECT_EQ(lastAnim(*hero), "stand_rb");
  EXPECT_EQ(hero->face, "lb");
  EXPECT_TRUE(hero->isPlaying());
  EXPECT_TRUE(orv::platform::WorldClock::clock()->contains(hero->armature().get()));
  auto display = hero->armature()->display();
  EXPECT_EQ(display->parent(), hero);
  EXPECT_EQ(display->x(), 58);
  EXPECT_EQ(display->y(), 68);
  EXPECT_FALSE(display->touchable());
}

TEST_F(HeroTest, FacingFromAnimationNames) {
  Board b(3, 3);
  auto hero = b.addHero({0, 0});
  loadCharacter(hero);
  struct Case {
    const char* name;
    const char* face;
  } cases[] = {{"manipulation_rb_start", "rb"}, {"cheer", "rb"},   {"walk_lt", "lt"}, {"teleport_end", "lt"},
               {"manipulation_rt_end", "rt"},   {"stand_lb", "lb"}};
  for (auto& c : cases) {
    hero->gotoAndPlay(c.name);
    EXPECT_EQ(hero->face, c.face) << c.name;
    EXPECT_EQ(lastAnim(*hero), c.name);
  }
}

TEST_F(HeroTest, ThreeTileWalkPlaysStartThenWalkAndTheEndOnlyAfterTheLastStep) {
  Board b(4, 3);
  auto hero = b.addHero({0, 0}, 10);
  loadCharacter(hero);
  // The two steps that follow the first move: one more in the same direction, then a turn, which
  // changes the animation from walk_rb to walk_lb.
  std::deque<Point> path{{1, 0}, {0, 1}};
  std::vector<std::string> started;
  b.mediator->onRecive = [&](const std::string&, Message& m) {
    // The report is one reused record: read it before the next step rewrites it.
    if (m.isString(msgkey::state, WalkableObject::WALKING)) {
      // The animation has already been chosen when the walking notice arrives, so this records
      // what each step starts with.
      started.push_back(lastAnim(*hero));
    } else if (m.isString(msgkey::state, WalkableObject::STANDING) && !path.empty()) {
      Point d = path.front();
      path.pop_front();
      // The next step begins inside the standing notice of the last one, so no frame passes
      // between them and three steps fit exactly into 30 frames.
      hero->move(d);
    }
  };
  hero->move({1, 0});
  // Each step takes 0.2 s, longer than the 100 ms of the end animation: none plays between steps.
  std::vector<std::string> seen;
  for (int i = 0; i < 30; ++i) {
    frame(b.layer, 0.02);
    // Only changes are kept. An end animation slipping in between two steps would appear here as
    // an extra entry.
    if (seen.empty() || seen.back() != lastAnim(*hero)) seen.push_back(lastAnim(*hero));
  }
  EXPECT_EQ(started, (std::vector<std::string>{"walk_rb_start", "walk_rb", "walk_lb"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"walk_rb_start", "walk_rb", "walk_lb"}));
  EXPECT_EQ(hero->face, "lb");
  frames(b.layer, 4);  // 80 ms after the last step: not yet
  EXPECT_EQ(lastAnim(*hero), "walk_lb");
  // Brings the time since the last step to 120 ms, past the 100 ms wait.
  frames(b.layer, 2);
  EXPECT_EQ(lastAnim(*hero), "walk_lb_end");
  // A new walk from an end animation starts again.
  hero->move({1, 0});
  EXPECT_EQ(lastAnim(*hero), "walk_rb_start");
}

TEST_F(HeroTest, AfterABlockTheNextStepWaits600Ms) {
  Board b(3, 1);
  auto golem = std::make_shared<WalkableObject>("golem", Point(0, 0), 0, b.layer, 10, "enemy");
  b.layer->addObject(golem);
  loadCharacter(golem, "assets/anims/golem.zip");
  ASSERT_NE(golem->armature(), nullptr);
  golem->gotoAndPlay("block_rb");
  golem->move({1, 0});
  // The move is accepted but not started: the block is first closed by its own end animation, and
  // the walk follows by itself without a second call to move.
  EXPECT_EQ(lastAnim(*golem), "block_rb_end");
  EXPECT_NE(golem->state(), WalkableObject::WALKING);
  frames(b.layer, 29);  // 580 ms: still waiting, not moving
  EXPECT_EQ(golem->cartPt(), Point(0, 0));
  EXPECT_EQ(lastAnim(*golem), "block_rb_end");
  // The 30th frame completes 600 ms, and the delayed step starts in that same frame.
  frames(b.layer, 1);
  EXPECT_EQ(golem->state(), WalkableObject::WALKING);
  EXPECT_EQ(lastAnim(*golem), "walk_rb_start");
  // 220 ms, a little more than the 200 ms one step takes.
  frames(b.layer, 11);
  EXPECT_EQ(golem->tileIndices(), Point(1, 0));
}

TEST_F(HeroTest, WalkOverNoticesWalkingThenStandingAndStandingLastWhereItStops) {
  Board b(3, 1);
  auto hero = b.addHero({0, 0}, 10);
  std::vector<std::shared_ptr<Recorder>> rec;
  for (int x = 0; x < 3; ++x) {
    auto t = b.tile(x, 0);
    b.mediator->addMate(t);
    // The notices pass through two stages: the hero tells the tile, and the tile relays to the
    // recorder those that concern its own place.
    hero->addListener(t);
    auto r = std::make_shared<Recorder>("r" + std::to_string(x), Point(x, 0), 0, b.layer);
    t->addListener(r);
    rec.push_back(r);
  }
  // Works as a counter of further steps, as the callback always moves by (1, 0). With one entry
  // the hero makes two steps in all and stops on tile 2.
  std::deque<Point> path{{1, 0}};
  b.mediator->onRecive = [&](const std::string&, Message& m) {
    if (m.isString(msgkey::state, WalkableObject::STANDING) && !path.empty()) {
      path.pop_front();
      hero->move({1, 0});
    }
  };
  hero->move({1, 0});
  frames(b.layer, 25);
  ASSERT_EQ(hero->tileIndices(), Point(2, 0));
  auto states = [](const Recorder& r) {
    std::vector<std::string> out;
    for (auto& m : r.got) out.push_back(m.getString(msgkey::state).value_or("?"));
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(states(*rec[0]), V{WalkableObject::WALKING});
  // The walking notice names the tile being left, so tile 1 relays the start of the second step.
  // It comes before the standing of the first step because the callback starts the second step
  // while that standing notice is still on its way.
  EXPECT_EQ(states(*rec[1]), (V{WalkableObject::WALKING, WalkableObject::STANDING}));
  EXPECT_EQ(states(*rec[2]), V{WalkableObject::STANDING});
  // The relay names the tile and the walker, with an order of nothing.
  const Message& m = rec[1]->got.back();
  EXPECT_EQ(m.getObject(msgkey::sender), b.tile(1, 0));
  EXPECT_EQ(m.getObject(msgkey::objectOnTile), hero);
  EXPECT_TRUE(m.isNull(msgkey::order));
}

TEST_F(HeroTest, NoticesGoToListenersOnBothTilesLastAddedFirst) {
  Board b(3, 1);
  auto hero = b.addHero({0, 0}, 10);
  std::vector<std::string> order;
  struct Probe : Recorder {
    using Recorder::Recorder;
    // One list shared by all probes, since the separate logs of the recorders cannot show who was
    // told first.
    std::vector<std::string>* order = nullptr;
    void recive(Message& msg) override {
      Recorder::recive(msg);
      order->push_back(id() + ":" + msg.getString(msgkey::state).value_or("?"));
    }
  };
  auto makeProbe = [&](const char* id, Point at) {
    auto p = std::make_shared<Probe>(id, at, 0, b.layer);
    // Must be set before any notice arrives, as recive follows the pointer without a check.
    p->order = &order;
    b.mediator->addMate(p);
    hero->addListener(p);
    return p;
  };
  auto a = makeProbe("a", {0, 0});
  auto c = makeProbe("c", {1, 0});
  auto far = makeProbe("far", {2, 0});
  hero->move({1, 0});
  // The notice goes to the tile being left and the one being entered. "c" was added after "a" and
  // so is told first; "far" is on neither tile.
  EXPECT_EQ(order, (std::vector<std::string>{"c:WalkableObject is walking", "a:WalkableObject is walking"}));
  auto& walking = c->got.front();
  EXPECT_EQ(walking.getPoint(msgkey::place), Point(0, 0));
  EXPECT_EQ(walking.getPoint(msgkey::nextPlace), Point(1, 0));
  EXPECT_EQ(walking.getObject(msgkey::sender), hero);
  order.clear();
  frames(b.layer, 10);
  // On arrival only the tile reached is told, so "a", on the tile left behind, hears nothing more.
  EXPECT_EQ(order, std::vector<std::string>{"c:WalkableObject is standing"});
  EXPECT_FALSE(c->got.back().has(msgkey::nextPlace));
  EXPECT_TRUE(far->got.empty());
}

TEST_F(HeroTest, NoticesReachTheSameLayerIdInTheOtherSceneButNotOtherLayers) {
  Board b(3, 1);
  Board other(3, 1, {}, "scene2", "bkgn");
  Board deco(3, 1, {}, "scene1b", "deco");
  auto hero = b.addHero({0, 0}, 10);
  auto twin = std::make_shared<Recorder>("twin", Point(1, 0), 0, other.layer);
  auto foreign = std::make_shared<Recorder>("foreign", Point(1, 0), 0, deco.layer);
  // Both are registered in the same way and stand on the destination tile, so the layer id is all
  // that separates them.
  for (auto& r : {twin, foreign}) {
    b.mediator->addMate(r);
    hero->addListener(r);
  }
  hero->move({1, 0});
  // No frame has run, so this is the walking notice alone.
  EXPECT_EQ(twin->got.size(), 1u);
  EXPECT_TRUE(foreign->got.empty());
}

TEST_F(HeroTest, EnergyColourTintsOrShowsNoOrbs) {
  Board b(3, 1);
  auto hero = b.addHero({0, 0});
  hero->setEnergyContainer(0x00FF00);  // before the character: kept and shown once it loads
  loadCharacter(hero);
  auto orbDisplays = [&] {
    std::vector<orv::platform::SpritePtr> out;
    for (auto [bone, slot] : {std::pair{"staff_energy", "orb_energy_bone"},
                              {"staff_transfer", "orb_transfer_bone"},
                              {"staff_absorb", "orb_absorb_bone"}}) {
      // Each orb sits in a slot of a small armature nested in a bone of the hero's own, so it is
      // reached in two steps.
      auto child = hero->armature()->getBone(bone)->childArmature();
      out.push_back(child->getSlot(slot)->display());
    }
    return out;
  };
  auto tintOf = [](const orv::platform::SpritePtr& d) {
    auto f = std::dynamic_pointer_cast<orv::platform::ColorMatrixFilter>(d->filter());
    // A grey is sent through the filter to see what colour comes out. Without a filter it stays
    // 0.3 and fails the checks that expect 0 or 1.
    float rgba[4] = {0.3f, 0.3f, 0.3f, 1};
    if (f) f->apply(rgba);
    return std::array<float, 3>{rgba[0], rgba[1], rgba[2]};
  };
  for (auto& d : orbDisplays()) {
    EXPECT_TRUE(d->visible());
    auto c = tintOf(d);
    EXPECT_NEAR(c[0], 0, 1e-3);
    EXPECT_NEAR(c[1], 1, 1e-3);
  }
  hero->setEnergyContainer(0xFF8000);
  for (auto& d : orbDisplays()) {
    EXPECT_TRUE(d->visible());
    auto c = tintOf(d);
    EXPECT_NEAR(c[0], 1, 1e-3);
    // The green part of 0xFF8000 is 0x80, that is 128 of 255, or about 0.502.
    EXPECT_NEAR(c[1], 128 / 255.0, 1e-2);
  }
  hero->setEnergyContainer(Hero::NO_ENERGY);
  for (auto& d : orbDisplays()) EXPECT_FALSE(d->visible());
}

TEST_F(HeroTest, MissingOrUnsafeCharacterStillWalks) {
  for (const char* path : {"assets/anims/none.zip", "../hero.zip", "/etc/passwd", "assets\\anims\\hero.zip", ""}) {
    CleanRun::reset();  // each case a run of its own
    Board b(3, 1);
    auto hero = b.addHero({0, 0}, 10);
    loadCharacter(hero, path);
    EXPECT_EQ(hero->armature(), nullptr) << path;
    // The facing is taken from the name even with no armature to play it.
    hero->gotoAndPlay("manipulation_rt_start");
    EXPECT_EQ(hero->face, "rt");
    hero->setEnergyContainer(0xFF0000);
    hero->move({1, 0});
    frames(b.layer, 10);
    EXPECT_EQ(hero->tileIndices(), Point(1, 0)) << path;
    hero->dispose();
  }
}

TEST_F(HeroTest, SetsUpOnceAndSurvivesAMoveBetweenScenes) {
  Board one(3, 1);
  Board two(3, 1, {}, "scene2");
  auto stage = orv::platform::make<orv::platform::Stage>(800, 600);
  stage->addChild(one.scene);
  // Both scenes share one stage, so the hero really leaves it and comes back, and the stage
  // compared below is the same one.
  stage->addChild(two.scene);
  auto hero = one.addHero({0, 0});
  ASSERT_NE(hero->stage(), nullptr);
  // The rules move the hero to the other scene's layer.
  one.layer->removeObject(hero);
  two.layer->addObject(hero);
  // Leaving the stage does not dispose the hero, unlike the enemy below; otherwise it would arrive
  // in the second scene already cleaned up.
  EXPECT_FALSE(hero->isDisposed());
  EXPECT_EQ(hero->stage(), stage.get());
  // An ordinary walker cleans up when it leaves the stage.
  auto enemy = std::make_shared<WalkableObject>("enemy", Point(1, 0), 0, one.layer, 10, "enemy");
  one.layer->addObject(enemy);
  one.layer->removeObject(enemy);
  EXPECT_TRUE(enemy->isDisposed());
  // The hero goes with its layer.
  two.layer->dispose();
  EXPECT_TRUE(hero->isDisposed());
}

TEST_F(HeroTest, RefreshSnapsStandsAndEndsTheTeleport) {
  Board b(3, 1);
  auto hero = b.addHero({0, 0}, 10);
  hero->isTeleporting = true;
  hero->setState(Hero::TELEPORTING);
  // Only the indices change here; the hero's position is still that of tile 0 until refresh()
  // brings it into line.
  hero->setTileIndices({2, 0});
  hero->refresh();
  EXPECT_FALSE(hero->isTeleporting);
  EXPECT_EQ(hero->state(), WalkableObject::STANDING);
  EXPECT_EQ(hero->lastTileIndices(), Point(2, 0));
  // Tiles are 32 units wide, so column 2 starts at 2 * 32 = 64.
  EXPECT_EQ(hero->cartPt(), Point(64, 0));
  ASSERT_FALSE(b.mediator->log.empty());
  EXPECT_TRUE(b.mediator->log.back().msg.isString(msgkey::order, WalkableObject::CHANGE_STATE));
}

TEST_F(HeroTest, EveryStepPlaysOneOfTheThreeStepSounds) {
  auto& fx = SoundController::soundsFX();
  std::string dir = std::string(ORV_TEST_APP_DIR) + "/assets/sounds/";
  for (int i = 1; i <= 3; ++i)
    ASSERT_TRUE(fx.addSound("sHeroSteps" + std::to_string(i), dir + "fHeroSteps" + std::to_string(i) + ".wav"));
  Board b(8, 1);
  auto hero = b.addHero({0, 0}, 1);
  std::set<std::string> heard;
  for (int step = 0; step < 7; ++step) {
    // Silences the previous step's sound, so that exactly one id is playing after the move.
    fx.stopAll();
    hero->move({1, 0});
    auto playing = fx.playingIds();
    ASSERT_EQ(playing.size(), 1u);
    heard.insert(playing[0]);
    frame(b.layer, 0.02);
  }
  // Checks only that each sound heard is one of the three. It does not ask for all three to turn
  // up within seven steps.
  for (auto& id : heard) EXPECT_TRUE(id == "sHeroSteps1" || id == "sHeroSteps2" || id == "sHeroSteps3") << id;
  fx.stopAll();
  // The effects controller is shared beyond this test, so the sounds added above are taken out
  // again.
  for (int i = 1; i <= 3; ++i) fx.removeSound("sHeroSteps" + std::to_string(i));
}
