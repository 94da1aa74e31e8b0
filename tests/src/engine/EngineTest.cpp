// The engine: scene registry, activation, the frame update, paths reported through its events,
// collision recomputation, moving objects between scenes, flashes and its reuse across chapters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "engine/IsoCamera.h"
#include "engine/IsoEngine.h"
#include "engine/objects/primitives/IsoDisplayObject.h"
#include "engine/objects/tiles/Tile.h"
#include "engine/scene/CollisionGrid.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/tween/Tweens.h"
#include "support/OpenField.h"

namespace orv {
namespace {

using platform::Point;
using platform::Rectangle;
using platform::Timers;
namespace tween = platform::tween;

// A tap destination, as the layer lists it.
class TestTile : public IsoDisplayObject {
 public:
  using IsoDisplayObject::IsoDisplayObject;
  // Path results keep only points whose floor object answers true here; a plain IsoDisplayObject
  // in the same place is left out.
  bool isTile() const override { return true; }
};

// An object that survives moves between scenes, as the hero does.
class Mover : public IsoDisplayObject {
 public:
  using IsoDisplayObject::IsoDisplayObject;

 protected:
  // The base init has to run first, as the listening can only be stopped once it is set up.
  // Otherwise leaving the old scene's layer would count as the object's end, while the swap test
  // expects it undisposed.
  void init(platform::Event* e) override {
    IsoDisplayObject::init(e);
    stopListeningRemovedFromStage();
  }
};

using test::openField;

// Returns the message of a runtime_error, or an empty string when nothing is thrown. An exception
// of another type passes through and fails the test.
std::string errorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

// Tests the one shared engine on a fresh stage. SetUp runs init before each test and counts the
// two path events, so a test can tell when a search reports as well as what it found. Most set-ups
// go through addField, which builds an open grid with a matching floor, and pathBetween, which
// turns tiles into grid cells. Time moves only by hand, through three separate sources: the frame
// clock, the timers and the tweening library.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = IsoEngine::instance();
    engine->init();
    stage = platform::make<platform::Stage>(480, 800);
    // Activating a scene writes its colour to the stage, so the engine has to be on one.
    stage->addChild(engine);
    found = notFound = 0;
    engine->addEventListener(IsoEngine::PATH_FOUND, [this](platform::Event&) { ++found; });
    engine->addEventListener(IsoEngine::PATH_NOT_FOUND, [this](platform::Event&) { ++notFound; });
  }

  IsoScenePtr makeScene(const std::string& id, Rectangle range = {}, double zoomOut = 0.4, double color = 0) {
    return platform::make<IsoScene>(id, color, range, zoomOut);
  }
  // A scene of tiles × tiles floor tiles on the layer "bkgn" with an open field grid, active.
  IsoScenePtr addField(int tiles, const std::string& id = "scene1") {
    auto scene = makeScene(id);
    // The grid and the floor are separate data: the search walks the grid, and the tiles decide
    // which points are reported. Both are built for the same size here, and tests change one
    // without the other.
    scene->setCollisionArr(openField(tiles));
    auto bkgn = IsoLayer::create("bkgn", tiles, tiles, 32, 32, scene);
    scene->addLayer(bkgn);
    for (int y = 0; y < tiles; ++y)
      for (int x = 0; x < tiles; ++x)
        bkgn->addTile(platform::make<TestTile>("t" + std::to_string(x) + "_" + std::to_string(y), Point(x, y), 0, bkgn),
                      x, y);
    engine->addScene(scene);
    // The field added last is the active one, so a test with two fields that needs the first has
    // to activate it again.
    engine->setActiveScene(id);
    return scene;
  }
  // The grid has a cell for each tile and one for each edge between neighbours, so tile n sits at
  // cell 2n and 6 tiles make 11 cells. Tile (2, 3) becomes cell (4, 6), and (4, 7) is the edge
  // below it.
  void pathBetween(Point fromTile, Point toTile) {
    engine->makePath({fromTile.x * 2, fromTile.y * 2}, {toTile.x * 2, toTile.y * 2});
  }

  IsoEnginePtr engine;
  platform::StagePtr stage;
  int found = 0, notFound = 0;
};

using Path = std::vector<Point>;

TEST_F(EngineTest, SceneRegistryRaisesTheLayerRegistrysErrors) {
  EXPECT_EQ(errorOf([&] { engine->addScene(nullptr); }), "invalid layer name");
  EXPECT_EQ(errorOf([&] { engine->addScene(makeScene("")); }), "invalid layer name");
  auto s1 = makeScene("scene1");
  auto s2 = makeScene("scene2");
  engine->addScene(s1);
  engine->addScene(s2);
  EXPECT_EQ(errorOf([&] { engine->addScene(makeScene("scene1")); }), "layer scene1 already added");
  // The refused adds must leave nothing behind: exactly the two valid scenes remain, in the order
  // they were added.
  EXPECT_EQ(engine->scenes(), (std::vector<IsoScenePtr>{s1, s2}));
  EXPECT_EQ(engine->getChildIndex(s1.get()), 0);
  EXPECT_EQ(engine->getChildIndex(s2.get()), 1);
  EXPECT_EQ(s1->camera, engine->camera);
  EXPECT_EQ(engine->getSceneById("scene2"), s2);
  EXPECT_EQ(engine->getSceneById("scene3"), nullptr);

  engine->removeScene("scene1");
  EXPECT_TRUE(s1->isDisposed());
  EXPECT_EQ(s1->parent(), nullptr);
  EXPECT_EQ(engine->getSceneById("scene1"), nullptr);
  EXPECT_EQ(engine->scenes().size(), 1u);
  engine->addScene(makeScene("scene1"));  // the id is free again
}

// A scene that takes another one with it when it goes.
class TakingScene : public IsoScene {
 public:
  using IsoScene::IsoScene;
  std::string takes;
  // Removes the other scene before disposing itself, so the taken scene is finished first. The
  // isDisposed check keeps a repeated dispose from asking for the removal again.
  void dispose() override {
    if (!isDisposed() && !takes.empty()) IsoEngine::instance()->removeScene(takes);
    IsoScene::dispose();
  }
};

TEST_F(EngineTest, RemovingScenesDisposesThenNotifiesEachOnceInOrder) {
  // Both ways of removal must give the same events in the same order, so one body checks them in
  // turn.
  for (const bool all : {true, false}) {
    SCOPED_TRACE(all ? "all scenes" : "one scene");
    engine->init();
    std::vector<std::shared_ptr<TakingScene>> scenes;
    for (const char* id : {"scene1", "scene2", "scene3", "scene4"}) {
      scenes.push_back(platform::make<TakingScene>(id, 0, Rectangle(), 0.4));
      engine->addScene(scenes.back());
    }
    scenes[1]->takes = "scene4";  // the second takes the last with it
    // A child that is no scene. It has to stay on the engine through both kinds of removal, and
    // afterwards it is the only child left.
    auto other = platform::make<platform::Sprite>();
    engine->addChild(other);
    engine->setActiveScene("scene2");
    std::vector<std::string> removed;
    auto onRemoved = [&](platform::Event& e) {
      // The event's target may be some other display object, so anything that is no scene is
      // passed over.
      auto* s = dynamic_cast<IsoScene*>(e.target());
      if (!s) return;
      // Disposed first, still registered and in place while it is told.
      EXPECT_TRUE(s->isDisposed()) << s->id();
      EXPECT_EQ(engine->getSceneById(s->id()).get(), s) << s->id();
      removed.push_back(s->id());
      // Asking again from a listener changes nothing.
      engine->removeScene(s->id());
      engine->removeChild(s);
    };
    const auto listener = engine->addEventListener(platform::Event::REMOVED, onRemoved);
    // In the one-by-one round scene4 is already gone when its turn comes, so removing an id that
    // is no longer registered must do nothing.
    if (all)
      engine->removeAllScenes();
    else
      for (const char* id : {"scene1", "scene2", "scene3", "scene4"}) engine->removeScene(id);
    // The listener refers to locals of this round, so it has to be taken off before they go out of
    // scope.
    engine->removeEventListener(platform::Event::REMOVED, listener);
    // scene4 comes before scene2 because scene2 removes it from within its own dispose, before its
    // own event is sent.
    EXPECT_EQ(removed, (std::vector<std::string>{"scene1", "scene4", "scene2", "scene3"}));
    for (auto& s : scenes) {
      EXPECT_TRUE(s->isDisposed());
      EXPECT_EQ(s->parent(), nullptr);
      EXPECT_EQ(engine->getSceneById(s->id()), nullptr);
    }
    EXPECT_TRUE(engine->scenes().empty());
    EXPECT_EQ(engine->activeScene(), nullptr);
    ASSERT_EQ(engine->numChildren(), 1);
    EXPECT_EQ(engine->getChildAt(0), other);
    engine->removeChild(other);
    // The id is free again.
    engine->addScene(makeScene("scene1"));
    EXPECT_EQ(engine->numChildren(), 1);
  }
}

TEST_F(EngineTest, ActivationShowsOneSceneAndSetsColourRangeAndZoomLimit) {
  auto s1 = makeScene("scene1", Rectangle(400, 300, -600, -400), 0.4, 0x112233);
  auto s2 = makeScene("scene2", Rectangle(10, 20, -30, -40), 0.6, 0x445566);
  s1->music = "music2";
  engine->addScene(s1);
  engine->addScene(s2);
  // Set while no limit is in force, so the low value is really stored and the activation has
  // something to raise.
  engine->camera->setZoom(0.2);

  EXPECT_EQ(engine->setActiveScene("scene1"), s1);
  EXPECT_EQ(engine->activeScene(), s1);
  EXPECT_TRUE(s1->visible());
  EXPECT_FALSE(s2->visible());
  EXPECT_EQ(stage->color(), 0x112233u);
  EXPECT_EQ(engine->camera->range(), Rectangle(400, 300, -600, -400));
  EXPECT_EQ(engine->camera->maxZoomOut, 0.4);
  EXPECT_DOUBLE_EQ(engine->camera->zoom(), 0.4) << "a zoom of 0.2 is raised to the new limit";
  EXPECT_EQ(engine->activeScene()->music, "music2") << "the screen and the rules play it";

  // An unknown id gives null and leaves the active scene both active and visible.
  EXPECT_EQ(engine->setActiveScene("nope"), nullptr);
  EXPECT_EQ(engine->activeScene(), s1);
  EXPECT_TRUE(s1->visible());

  engine->swapScenes("scene2");
  EXPECT_EQ(engine->activeScene(), s2);
  EXPECT_FALSE(s1->visible());
  EXPECT_EQ(stage->color(), 0x445566u);
  // The zoom stood at 0.4 from the first scene and is raised again, to this scene's limit.
  EXPECT_DOUBLE_EQ(engine->camera->zoom(), 0.6);
}

TEST_F(EngineTest, LookUpsAskTheScenesInOrder) {
  auto s1 = addField(2, "scene1");
  auto s2 = addField(2, "scene2");
  // Both scenes hold a t1_1. The first registered one answers, although the second is active.
  EXPECT_EQ(engine->getObject("t1_1"), s1->getLayerById("bkgn")->getObject("t1_1"));
  EXPECT_EQ(engine->getObject("none"), nullptr);
  s1->addObjectToGroup("b", engine->getObject("t0_0"));
  s2->addObjectToGroup("a", s2->getObject("t0_0"));
  s2->addObjectToGroup("b", s2->getObject("t1_0"));
  // Names are listed as they are first met, scene by scene, without sorting: "b" from the first
  // scene, then "a"; the second "b" is dropped.
  EXPECT_EQ(engine->groupsName(), (std::vector<std::string>{"b", "a"}));
}

TEST_F(EngineTest, TheFrameClockAdvancesTheActiveSceneThenTheCamera) {
  auto s1 = addField(2, "scene1");
  auto s2 = addField(2, "scene2");
  engine->setActiveScene("scene1");
  auto l1 = s1->getLayerById("bkgn");
  auto l2 = s2->getLayerById("bkgn");
  // Both fields are built alike, so this one value is the resting x of either container.
  const double x2 = l2->container()->x();
  auto& clock = platform::FrameClock::main();

  engine->camera->position() = {100, 50};
  clock.advanceTime(0.02);
  EXPECT_DOUBLE_EQ(l1->container()->x(), x2) << "not started";

  engine->start();
  engine->start();  // once on the clock
  clock.advanceTime(0.02);
  // The container is placed at the camera's position plus the layer's own offset.
  EXPECT_DOUBLE_EQ(l1->container()->x(), 100 + l1->offset().x);
  EXPECT_DOUBLE_EQ(l1->container()->y(), 50 + l1->offset().y);
  EXPECT_DOUBLE_EQ(l2->container()->x(), x2) << "a scene that is not active is not advanced";

  // The camera follows its target, advanced after the scene.
  auto hero = engine->getObject("t1_1");
  engine->camera->setLookAt(hero);
  // Wide enough that the follow is not clamped before it reaches the hero.
  engine->camera->setRange(Rectangle(1e6, 1e6, -1e6, -1e6));
  // 200 frames of 20 ms make 4 s. The clock starts the camera's follow tweens, and only the
  // tweening library moves them on, so both are stepped.
  for (int i = 0; i < 200; ++i) {
    clock.advanceTime(0.02);
    tween::advanceAll(0.02);
  }
  EXPECT_NEAR(engine->camera->position().x, -hero->x() - engine->camera->offset().x, 0.01);

  engine->stop();
  const double stoppedAt = l1->container()->x();
  engine->camera->position() = {12345, 0};
  clock.advanceTime(0.02);
  EXPECT_DOUBLE_EQ(l1->container()->x(), stoppedAt) << "stopped: no longer advanced";
}

TEST_F(EngineTest, MakePathReportsTileIndicesBeforeItReturns) {
  auto scene = addField(6);
  pathBetween({2, 2}, {2, 5});
  EXPECT_EQ(found, 1);
  EXPECT_EQ(notFound, 0);
  // The result is in tile indices, not in the doubled cells passed in, and includes both ends.
  EXPECT_EQ(engine->pathArr(), (Path{{2, 2}, {2, 3}, {2, 4}, {2, 5}}));

  // The edge between (2, 3) and (2, 4) blocked: the shortest way around.
  scene->collisionArr().set(4, 7, 1);
  pathBetween({2, 2}, {2, 5});
  EXPECT_EQ(found, 2);
  const Path& p = engine->pathArr();
  // The straight way has 3 steps. Going round the blocked edge costs one step sideways and one
  // back, so 5 steps and 6 tiles.
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p.front(), Point(2, 2));
  EXPECT_EQ(p.back(), Point(2, 5));
  for (std::size_t i = 1; i < p.size(); ++i)
    EXPECT_EQ(std::abs(p[i].x - p[i - 1].x) + std::abs(p[i].y - p[i - 1].y), 1) << "step " << i;

  // No way at all: the list keeps what it held.
  const Path before = engine->pathArr();
  // Closes the edge between rows 3 and 4 in each of the six columns, cells 0, 2, 4, 6, 8 and 10,
  // which cuts the field in two.
  for (int x = 0; x < 11; x += 2) scene->collisionArr().set(x, 7, 1);
  pathBetween({2, 2}, {2, 5});
  EXPECT_EQ(notFound, 1);
  EXPECT_EQ(found, 2);
  EXPECT_EQ(engine->pathArr(), before);

  // A blocked end cell ends at once, without a throw.
  scene->collisionArr().set(0, 0, 1);
  EXPECT_NO_THROW(pathBetween({2, 2}, {0, 0}));
  EXPECT_EQ(notFound, 2);
  // An end outside the grid, even at a negative index, is reported as not found like a blocked
  // one.
  EXPECT_NO_THROW(engine->makePath({2, 2}, {400, -6}));
  EXPECT_EQ(notFound, 3);
  EXPECT_EQ(engine->pathArr(), before);

  // A cell to itself: that one tile.
  pathBetween({3, 3}, {3, 3});
  EXPECT_EQ(engine->pathArr(), (Path{{3, 3}}));
}

TEST_F(EngineTest, ClearingThePathHidesTheDotsOfTheTilesGiven) {
  addField(3);
  pathBetween({0, 0}, {2, 0});
  ASSERT_FALSE(engine->pathArr().empty());
  auto a = platform::make<Tile>("a", Point(0, 0), 0, nullptr);
  auto b = platform::make<Tile>("b", Point(1, 0), 0, nullptr);
  a->isSelected = b->isSelected = true;
  // The middle object is a TestTile, not a Tile, and has no dot to hide. The list may mix both, so
  // it has to be passed over.
  engine->clearPathAndHideDots({a, engine->getObject("t0_0"), b});
  EXPECT_FALSE(a->isSelected);
  EXPECT_FALSE(b->isSelected);
  EXPECT_TRUE(engine->pathArr().empty());
}

TEST_F(EngineTest, PointsWithoutAFloorTileAreLeftOut) {
  auto scene = addField(6);
  auto bkgn = scene->getLayerById("bkgn");
  // The grid still says open here, so the search goes through (2, 3) and (2, 4) as before. Only
  // the report drops them, which means neighbouring entries of a path need not be adjacent tiles.
  bkgn->removeObject(bkgn->getTile(2, 3));
  // A plain object that is no tile does not count either.
  bkgn->addTile(platform::make<IsoDisplayObject>("deco", Point(2, 4), 0, bkgn), 2, 4);
  pathBetween({2, 2}, {2, 5});
  EXPECT_EQ(found, 1);
  EXPECT_EQ(engine->pathArr(), (Path{{2, 2}, {2, 5}}));
}

TEST_F(EngineTest, TiesBreakTheWayTheHeroWalks) {
  addField(5);
  // These cases have several equally short ways, 6 for (0, 0) to (2, 2) and 70 for (0, 0) to (4,
  // 4), and exactly one is accepted. A change to the order in which the search visits or compares
  // cells can break them. The way back is not the way there reversed: from (2, 2) it starts with
  // (2, 1), not (1, 2).
  struct Case {
    Point from, to;
    Path tiles;
  } cases[] = {
      {{0, 0}, {1, 1}, {{0, 0}, {1, 0}, {1, 1}}},
      {{0, 0}, {2, 2}, {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}}},
      {{2, 2}, {0, 0}, {{2, 2}, {2, 1}, {1, 1}, {1, 0}, {0, 0}}},
      {{0, 0}, {2, 1}, {{0, 0}, {1, 0}, {2, 0}, {2, 1}}},
      {{0, 0}, {1, 2}, {{0, 0}, {0, 1}, {1, 1}, {1, 2}}},
      {{0, 0}, {4, 4}, {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}, {3, 2}, {3, 3}, {3, 4}, {4, 4}}},
  };
  for (const auto& c : cases) {
    pathBetween(c.from, c.to);
    EXPECT_EQ(engine->pathArr(), c.tiles)
        << "(" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y << ")";
  }
  EXPECT_EQ(found, 6);
}

TEST_F(EngineTest, ALongSearchReportsOnTheNextSlice) {
  addField(25);
  // A marker that shows whether the list is touched before the search reports.
  engine->pathArr() = {{9, 9}};
  pathBetween({0, 0}, {24, 24});
  EXPECT_EQ(found, 0);
  EXPECT_EQ(engine->pathArr(), (Path{{9, 9}})) << "nothing reported yet";
  // The search goes on by timer, 100 ms after the call: nothing may happen at 99, and the next
  // millisecond brings the result.
  Timers::instance().advanceBy(99);
  EXPECT_EQ(found, 0);
  Timers::instance().advanceBy(1);
  EXPECT_EQ(found, 1);
  // 24 steps across and 24 down, plus the starting tile.
  EXPECT_EQ(engine->pathArr().size(), 49u);
  EXPECT_EQ(engine->pathArr().back(), Point(24, 24));

  pathBetween({0, 0}, {24, 0});
  EXPECT_EQ(found, 2) << "a short search reports at once";
}

TEST_F(EngineTest, ASupersededSearchNeverReports) {
  addField(25);
  pathBetween({0, 0}, {24, 24});
  // Asked for while the long search is still under way. Even this short path, which would
  // otherwise report before returning, has to wait for a later slice.
  pathBetween({0, 0}, {1, 0});  // waits its turn
  EXPECT_EQ(found, 0);
  // Two seconds of slices, so that a report from the replaced search would have time to arrive and
  // be counted.
  for (int i = 0; i < 20; ++i) Timers::instance().advanceBy(100);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(notFound, 0);
  EXPECT_EQ(engine->pathArr(), (Path{{0, 0}, {1, 0}}));
}

TEST_F(EngineTest, DisposeKeepsTheEngineAndItsSearcherForTheNextChapter) {
  addField(25);
  pathBetween({0, 0}, {24, 24});
  // Kept as a bare address and compared at the end, to show that the same searcher serves the next
  // chapter.
  const PathFinder* searcher = engine->pathFinder();
  ASSERT_NE(searcher, nullptr);
  auto oldScene = engine->activeScene();
  // The extra references keep the scene and the camera alive, so their state can be read after the
  // engine has let go of them.
  auto oldCamera = engine->camera;
  auto fading = engine->cover(0);
  engine->dispose();
  EXPECT_TRUE(oldScene->isDisposed());
  EXPECT_TRUE(fading->isDisposed());
  EXPECT_EQ(engine->numChildren(), 0);
  EXPECT_EQ(engine->camera, nullptr);
  EXPECT_TRUE(oldCamera->isFrozen());
  EXPECT_EQ(engine->activeScene(), nullptr);
  EXPECT_FALSE(engine->isDisposed());
  for (int i = 0; i < 20; ++i) Timers::instance().advanceBy(100);
  EXPECT_EQ(found + notFound, 0) << "the abandoned search never reports";
  EXPECT_FALSE(engine->hasEventListener(IsoEngine::PATH_FOUND));

  EXPECT_EQ(IsoEngine::instance(), engine);
  engine->init();
  ASSERT_NE(engine->camera, nullptr);
  // dispose dropped the listeners along with the scenes, so the counter has to be attached again
  // after init.
  engine->addEventListener(IsoEngine::PATH_FOUND, [this](platform::Event&) { ++found; });
  addField(3);
  // The searcher was left halfway through a 25 × 25 field and must now start cleanly on a grid of
  // another size.
  pathBetween({0, 0}, {2, 0});
  EXPECT_EQ(found, 1);
  EXPECT_EQ(engine->pathFinder(), searcher);
}

TEST_F(EngineTest, CollisionCellsFollowTheNeighboursHeights) {
  auto scene = makeScene("scene1");
  // Every cell starts as 1, blocked, so each 0 found later was written by the update.
  scene->setCollisionArr(CollisionGrid(CollisionGrid::Rows(3, std::vector<double>(5, 1.0))));
  auto layer = IsoLayer::create("bkgn", 1, 3, 32, 32, scene);
  scene->addLayer(layer);
  auto left = platform::make<TestTile>("a", Point(0, 0), 16, layer);
  auto platformTile = platform::make<TestTile>("p", Point(1, 0), 16, layer);
  auto right = platform::make<TestTile>("b", Point(2, 0), 0, layer);
  left->isoPtRef().z = 15.5;  // rounds (half up) to 16
  layer->addTile(left, 0, 0);
  layer->addTile(platformTile, 1, 0);
  layer->addTile(right, 2, 0);
  engine->addScene(scene);
  // Only this tile joins the group. The left tile's own cell (0, 0) must keep its 1.
  scene->addObjectToGroup("platforms", platformTile);

  engine->updateCollisionArray();
  // A reference to the live grid, so the later checks see each update without fetching it again.
  const auto& g = scene->collisionArr();
  EXPECT_EQ(g.element(2, 0), 0u) << "centre";
  EXPECT_EQ(g.element(1, 0), 0u) << "edge towards the floor at the same height";
  EXPECT_EQ(g.element(3, 0), 1u) << "edge towards the floor at height 0";
  EXPECT_EQ(g.element(2, 1), 0u) << "the clamped look-up below finds the platform itself";
  EXPECT_EQ(g.element(0, 0), 1u) << "other tiles are not touched";

  // A height far from the object's own gives the all-blocked mask (centre open).
  engine->updateCollisionArraySingleObject(platformTile, 100);
  EXPECT_EQ(g.element(2, 0), 0u);
  EXPECT_EQ(g.element(1, 0), 1u);
  EXPECT_EQ(g.element(2, 1), 1u);

  // Moved down to 0, it joins the right floor tile instead.
  platformTile->isoPtRef().z = 0;
  engine->updateCollisionArraySingleObject(platformTile, 0);
  EXPECT_EQ(g.element(1, 0), 1u);
  EXPECT_EQ(g.element(3, 0), 0u);

  // Objects whose tile lies outside the grid rewrite nothing; the largest indices must not
  // overflow while their neighbours are looked up.
  const auto before = g.rows();
  // The first two are the largest 32-bit int, where adding 1 or doubling would overflow. (3, 0) is
  // one past the last column, as 3 × 2 = 6 exceeds cell 4. (0, 2) would need row 4 of a grid with
  // 3 rows.
  for (Point far : {Point(2147483647, 0), Point(0, 2147483647), Point(3, 0), Point(0, 2), Point(-1, 0)}) {
    auto stray = platform::make<TestTile>("stray", far, 0, layer);
    engine->updateCollisionArraySingleObject(stray, 0);
    EXPECT_EQ(g.rows(), before) << far.x << ", " << far.y;
  }
}

TEST_F(EngineTest, SwapObjectBetweenScenesMovesItToTheOtherScenesLayer) {
  auto s1 = addField(3, "scene1");
  auto s2 = addField(3, "scene2");
  auto l1 = s1->getLayerById("bkgn");
  auto l2 = s2->getLayerById("bkgn");
  auto hero = platform::make<Mover>("hero", Point(0, 0), 0, l1);
  l1->addObject(hero);

  // The call names no scene: the object goes to whichever of the two it is not in. Here that is
  // the second, and the next call brings it back although the active scene has not changed.
  engine->swapObjectBetweenScenes(hero, "bkgn", {2, 1});
  EXPECT_EQ(hero->layer(), l2);
  EXPECT_EQ(l2->getObject("hero"), hero);
  EXPECT_EQ(l1->getObject("hero"), nullptr);
  EXPECT_EQ(hero->tileIndices(), Point(2, 1));
  EXPECT_FALSE(hero->isDisposed());

  engine->swapObjectBetweenScenes(hero, "bkgn", {1, 1});
  EXPECT_EQ(hero->layer(), l1);

  engine->swapObjectBetweenScenes(hero, "sky", {0, 0});
  EXPECT_EQ(hero->layer(), l1) << "no such layer: it stays";
}

TEST_F(EngineTest, FlashFadesAFullScreenCoverAndRemovesIt) {
  addField(2);
  const int before = engine->numChildren();
  engine->flash();
  ASSERT_EQ(engine->numChildren(), before + 1);
  auto cover = std::dynamic_pointer_cast<platform::QuadBatch>(engine->getChildAt(before));
  ASSERT_NE(cover, nullptr);
  // The stage size is divided by the scale factor to get the engine's own units. The cover starts
  // at minus half of it, so the engine's origin lies at the screen's centre.
  const double w = 480 / Globals::scaleFactor(), h = 800 / Globals::scaleFactor();
  EXPECT_DOUBLE_EQ(cover->x(), -w / 2);
  EXPECT_DOUBLE_EQ(cover->y(), -h / 2);
  EXPECT_EQ(cover->numQuads(), 1);
  // 75 steps of 0.02 s are 1.5 s, half of the fade; the next 75 complete it, and the cover is
  // removed and disposed.
  for (int i = 0; i < 75; ++i) tween::advanceAll(0.02);
  EXPECT_NEAR(cover->alpha(), 0.5, 1e-6) << "linear over 3 s";
  for (int i = 0; i < 75; ++i) tween::advanceAll(0.02);
  EXPECT_EQ(engine->numChildren(), before);
  EXPECT_TRUE(cover->isDisposed());

  // The scene is already the active one, and the swap flashes all the same.
  engine->swapScenes("scene1");
  auto swapCover = engine->getChildAt(before);
  // 99 steps reach 1.98 s, so the cover must still be there; the hundredth completes the 2 s.
  for (int i = 0; i < 99; ++i) tween::advanceAll(0.02);
  EXPECT_EQ(engine->numChildren(), before + 1);
  tween::advanceAll(0.02);
  EXPECT_EQ(engine->numChildren(), before) << "a scene swap flashes for 2 s";
  EXPECT_TRUE(swapCover->isDisposed());
}

}  // namespace
}  // namespace orv
