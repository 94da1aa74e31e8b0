// Scenes and layers: the projection, the cell index, the id table, removal, the depth sort, the
// frame update with the camera, the collision grid through the scene and the layer registry.
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/IsoCamera.h"
#include "engine/scene/CollisionGrid.h"
#include "support/ContentFixture.h"

namespace contenttest {

using SceneLayerTest = ContentFixture;

TEST_F(SceneLayerTest, ProjectionWorkedExamples) {
  auto scene = makeScene();
  auto layer = makeLayer(scene);
  struct P {
    Point got, want;
  };
  const P cases[] = {
      {layer->getCartFromTileIndices({3, 4}), {96, 128}},
      {layer->convertIsoToCart(Point(-32, 112)), {96, 128}},
      {layer->convertIsoToCart(Point3(64, 48, 99)), {80, 16}},
      {layer->getTileIndices({95.9, -0.1}), {2, -1}},
      // Halves round towards positive infinity.
      {layer->getTileIndicesByRound({48, -48}), {2, -1}},
      {layer->getTileIndicesByRound({47.9, -47.9}), {1, -1}},
      {layer->getCartFromScreen({0, 0}), {-16, 16}},
      {layer->getTileFromScreen({0, 0}), {-1, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(c.got.x, c.want.x);
    EXPECT_DOUBLE_EQ(c.got.y, c.want.y);
  }
  Point3 iso = layer->convertCartToIso(Point(96, 128), 7);
  EXPECT_DOUBLE_EQ(iso.x, -32);
  EXPECT_DOUBLE_EQ(iso.y, 112);
  EXPECT_DOUBLE_EQ(iso.z, 7);
}

TEST_F(SceneLayerTest, ObjectPositionFromTileIndicesAndHeight) {
  auto scene = makeScene();
  auto layer = makeLayer(scene);
  scene->addLayer(layer);
  auto o = platform::make<Probe>("o", Point(1, 1), 10, layer, 0, "", false, true);
  layer->addObject(o);
  app->stage().addChild(scene);
  // Set up on the stage: the height lives in the pivot only.
  EXPECT_DOUBLE_EQ(o->isoPt().z, 10);
  EXPECT_DOUBLE_EQ(o->pivotY(), 20);
  EXPECT_DOUBLE_EQ(o->x(), 0);
  EXPECT_DOUBLE_EQ(o->y(), 64);

  o->setTileIndices({3, 4});
  EXPECT_DOUBLE_EQ(o->cartPt().x, 96);
  EXPECT_DOUBLE_EQ(o->cartPt().y, 128);
  EXPECT_DOUBLE_EQ(o->isoPt().x, -32);
  EXPECT_DOUBLE_EQ(o->isoPt().y, 112);
  EXPECT_DOUBLE_EQ(o->isoPt().z, 0);
  EXPECT_DOUBLE_EQ(o->x(), -64);
  EXPECT_DOUBLE_EQ(o->y(), 224);
  EXPECT_DOUBLE_EQ(o->pivotY(), 0);

  auto img = o->addImageAsContent("nothing-by-this-name", {10, 20});
  EXPECT_DOUBLE_EQ(img->x(), 20);
  EXPECT_DOUBLE_EQ(img->y(), -40);
  scene->removeFromParent();
}

TEST_F(SceneLayerTest, LayerOffsetFromTileSizes) {
  auto scene = makeScene();
  auto big = IsoLayer::create("big", 40, 40, 32, 32, scene);
  EXPECT_DOUBLE_EQ(big->offset().x, -32);
  EXPECT_DOUBLE_EQ(big->offset().y, -40 * 32);
  auto bg = IsoLayer::create("bg", 1, 1, 801, 451, scene);
  EXPECT_DOUBLE_EQ(bg->offset().x, -801);
  EXPECT_DOUBLE_EQ(bg->offset().y, -451);
  EXPECT_DOUBLE_EQ(bg->container()->x(), -801);
  EXPECT_EQ(bg->numChildren(), 1);
}

TEST_F(SceneLayerTest, GetTileClampsIntoTheGridAndEmptyTilesAnswerNothing) {
  auto scene = makeScene();
  auto layer = makeLayer(scene, "bkgn", /*rows*/ 6, /*cols*/ 5);
  auto edge = layer->addTile2(probe(layer, "edge", {0, 5}));
  auto corner = layer->addTile2(probe(layer, "corner", {4, 5}));
  auto top = layer->addTile2(probe(layer, "top", {2, 0}));
  EXPECT_EQ(layer->getTile(-1, 5), edge);
  EXPECT_EQ(layer->getTile(5 + 3, 6 + 3), corner);
  EXPECT_EQ(layer->getTile(2, -7), top);
  EXPECT_EQ(layer->getTile(1, 1), nullptr);
  // Indices outside the grid are not recorded, and a huge index does not wrap into it.
  layer->addTile2(probe(layer, "outside", {7, 1}));
  layer->addTile2(probe(layer, "huge", {4294967297.0, 1}));
  layer->addTile2(probe(layer, "nan", {std::nan(""), 3}));
  EXPECT_EQ(layer->getTile(4, 1), nullptr);
  EXPECT_EQ(layer->getTile(1, 1), nullptr);
  EXPECT_EQ(layer->getTile(0, 3), nullptr);
  // The last object stored for a tile holds it; moveTileTo empties its old entry.
  auto later = layer->addTile2(probe(layer, "later", {0, 5}));
  EXPECT_EQ(layer->getTile(0, 5), later);
  layer->moveTileTo(later, {1, 1});
  EXPECT_EQ(layer->getTile(1, 1), later);
  EXPECT_EQ(layer->getTile(0, 5), nullptr);
}

TEST_F(SceneLayerTest, DepthSortBySmallerYThenXAndStableForEqualKeys) {
  auto scene = makeScene();
  auto layer = makeLayer(scene);
  // Drawn positions (x, y) = 2 × iso: tile (x, y) → (64 (x − y), 32 (x + y)).
  auto front = layer->addObject(probe(layer, "front", {2, 2}));  // (0, 128)
  auto right = layer->addObject(probe(layer, "right", {1, 0}));  // (64, 32)
  auto left = layer->addObject(probe(layer, "left", {0, 1}));    // (-64, 32)
  auto a = layer->addObject(probe(layer, "a", {1, 1}));          // (0, 64)
  auto b = layer->addObject(probe(layer, "b", {1, 1}));
  auto high = platform::make<Probe>("high", Point(1, 1), 40, layer, 0, "", false, true);  // height: pivot only
  layer->addObject(high);
  auto back = layer->addObject(probe(layer, "back", {0, 0}));  // (0, 0)
  for (auto& o : layer->objects()) o->setPosition();

  layer->sort();
  std::vector<std::string> order;
  for (auto& c : layer->container()->children()) order.push_back(std::static_pointer_cast<Probe>(c)->id());
  EXPECT_EQ(order, (std::vector<std::string>{"back", "left", "right", "a", "b", "high", "front"}));

  // A second sort keeps equal keys where they are; a sorted layer sorts in its frame.
  layer->container()->setChildIndex(back, 6);
  layer->setIsSorted(true);
  layer->advanceTime(0.02);
  order.clear();
  for (auto& c : layer->container()->children()) order.push_back(std::static_pointer_cast<Probe>(c)->id());
  EXPECT_EQ(order, (std::vector<std::string>{"back", "left", "right", "a", "b", "high", "front"}));
}

TEST_F(SceneLayerTest, IdResolutionLastBuiltWinsInALayerFirstLayerAcrossLayers) {
  auto scene = makeScene();
  auto l1 = makeLayer(scene, "bkgn");
  auto l2 = makeLayer(scene, "objects");
  scene->addLayer(l1);
  scene->addLayer(l2);
  auto first = l1->addObject(probe(l1, "door"));
  auto second = l1->addObject(probe(l1, "door"));
  auto other = l2->addObject(probe(l2, "door"));
  auto only2 = l2->addObject(probe(l2, "lamp"));
  EXPECT_EQ(l1->getObject("door"), second);
  EXPECT_EQ(scene->getObject("door"), second);
  EXPECT_EQ(scene->getObject("lamp"), only2);
  EXPECT_EQ(scene->getObject("none"), nullptr);
  EXPECT_EQ(l1->objects().size(), 2u);  // both stay on the layer
}

TEST_F(SceneLayerTest, RemoveObjectDropsItEverywhereAndTheIdEntryEvenOfALaterNamesake) {
  auto scene = makeScene();
  auto layer = makeLayer(scene);
  auto early = probe(layer, "rock", {1, 1}, true);
  auto late = probe(layer, "rock", {2, 2}, true);
  layer->addTile2(early);
  layer->addTile2(late);
  auto keep = layer->addObject(probe(layer, "keep", {0, 0}, true));

  layer->removeObject(early);
  EXPECT_EQ(layer->getTile(1, 1), nullptr);
  EXPECT_EQ(layer->getTile(2, 2), late);
  // The entry named "rock" goes although it held the later object, which stays drawn.
  EXPECT_EQ(layer->getObject("rock"), nullptr);
  EXPECT_EQ(late->parentRaw(), layer->container().get());
  EXPECT_EQ(early->parentRaw(), nullptr);
  EXPECT_FALSE(early->isDisposed());  // off the stage and without dispose: nothing cleaned
  layer->advanceTime(0.02);
  EXPECT_EQ(early->advanced, 0);
  EXPECT_EQ(late->advanced, 1);
  EXPECT_EQ(layer->objects().size(), 2u);

  // Missing objects and ids change nothing; removeObjectById removes what the table names.
  layer->removeObject(early);
  layer->removeObject(nullptr);
  layer->removeObjectById("rock");
  EXPECT_EQ(layer->objects().size(), 2u);
  layer->removeObjectById("keep");
  EXPECT_EQ(layer->objects().size(), 1u);
  EXPECT_EQ(keep->parentRaw(), nullptr);

  layer->removeObject(late, true);
  EXPECT_TRUE(late->isDisposed());
  EXPECT_EQ(layer->getTile(2, 2), nullptr);
}

TEST_F(SceneLayerTest, RemovalFromTheStageRunsTheObjectsOwnCleanUp) {
  auto scene = makeScene();
  auto layer = makeLayer(scene);
  scene->addLayer(layer);
  app->stage().addChild(scene);
  auto o = layer->addObject(probe(layer, "o"));
  EXPECT_FALSE(o->isDisposed());
  layer->removeObject(o);
  EXPECT_TRUE(o->isDisposed());
  scene->removeFromParent();
}

TEST_F(SceneLayerTest, AutoUpdateIsDecidedWhenAddedAndRemovalDuringTheFrameIsRespected) {
  auto scene = makeScene();
  auto layer = makeLayer(scene);
  auto later = layer->addObject(probe(layer, "later"));
  later->autoUpdate = true;  // too late: never advanced
  auto first = std::static_pointer_cast<Probe>(layer->addObject(probe(layer, "first", {0, 0}, true)));
  auto second = std::static_pointer_cast<Probe>(layer->addObject(probe(layer, "second", {1, 0}, true)));
  layer->advanceTime(0.02);
  EXPECT_EQ(first->advanced, 1);
  EXPECT_EQ(second->advanced, 1);
  EXPECT_EQ(std::static_pointer_cast<Probe>(later)->advanced, 0);

  // Removal during a pass: an object removed by an earlier one is skipped.
  class Remover : public Probe {
   public:
    using Probe::Probe;
    std::function<void()> act;
    void advanceTime(double t) override {
      Probe::advanceTime(t);
      if (act) act();
    }
  };
  auto remover = platform::make<Remover>("remover", Point(2, 0), 0, layer, 0, "", true, true);
  auto scene2 = makeScene("scene2");
  auto layer2 = makeLayer(scene2);
  layer2->addObject(remover);
  auto last = std::static_pointer_cast<Probe>(layer2->addObject(probe(layer2, "last", {3, 0}, true)));
  remover->act = [&] { layer2->removeObject(last); };
  layer2->advanceTime(0.02);
  EXPECT_EQ(remover->advanced, 1);
  EXPECT_EQ(last->advanced, 0);
}

TEST_F(SceneLayerTest, CameraZoomIsAddedAndPositionFollowedByTheRatios) {
  auto scene = makeScene();
  auto near = IsoLayer::create("near", 2, 2, 32, 16, scene, 0.5);
  auto far = IsoLayer::create("far", 2, 2, 32, 16, scene, 0.5);
  far->moveRatio = 0;
  far->zoomRatio = 0;
  scene->addLayer(near);
  scene->addLayer(far);
  scene->camera = IsoCamera::create();
  scene->camera->setZoom(0.5);
  scene->camera->position() = {100, -40};
  scene->advanceTime(0.02);
  EXPECT_DOUBLE_EQ(near->scaleX(), 0.5 + scene->camera->zoom());
  EXPECT_DOUBLE_EQ(near->container()->x(), 100 + near->offset().x);
  EXPECT_DOUBLE_EQ(near->container()->y(), -40 + near->offset().y);
  EXPECT_DOUBLE_EQ(far->scaleX(), 0.5);
  EXPECT_DOUBLE_EQ(far->container()->x(), far->offset().x);
  EXPECT_DOUBLE_EQ(far->container()->y(), far->offset().y);
  scene->camera->dispose();
}

TEST_F(SceneLayerTest, CollisionReadsAndRewritesThroughTheScene) {
  auto scene = makeScene();
  // Row 1 is shorter than row 0 and has blanks; row 2 is one empty text, which reads 0.
  scene->setCollisionArr(CollisionGrid::fromRowTexts({"0,0,0,0,0", " 0 ,1,0", ""}));
  struct R {
    int x, y;
    std::uint32_t want;
  };
  const R reads[] = {{-1, 0, 1}, {0, -1, 1}, {5, 0, 1}, {3, 1, 1}, {0, 2, 0},
                     {1, 2, 1},  {0, 3, 1},  {0, 1, 0}, {1, 1, 1}, {4, 0, 0}};
  for (const auto& r : reads) EXPECT_EQ(scene->getCollisionArrayElement(r.x, r.y), r.want) << r.x << "," << r.y;

  // Tile (0, 0): centre, right edge and bottom edge; top and left lie outside.
  scene->overwriteCollisionArrayByMaskDirections(0, 0, MaskDirection());
  EXPECT_EQ(scene->getCollisionArrayElement(0, 0), 1u);
  EXPECT_EQ(scene->getCollisionArrayElement(1, 0), 1u);
  EXPECT_EQ(scene->getCollisionArrayElement(0, 1), 1u);
  EXPECT_EQ(scene->getCollisionArrayElement(1, 1), 1u);  // untouched corner (was 1)
  // Tile (2, 0): row 0 ends at its centre, so the right edge is skipped; the bottom edge falls
  // in row 1, which has no cell 4, so it is skipped too, without writing past the row.
  scene->overwriteCollisionArrayByMaskDirections(2, 0, MaskDirection(0, 0, 0, 0, 0));
  EXPECT_EQ(scene->getCollisionArrayElement(4, 0), 0u);
  EXPECT_EQ(scene->getCollisionArrayElement(3, 0), 0u);
  EXPECT_EQ(scene->collisionArr().rowLength(1), 3u);
  EXPECT_EQ(scene->collisionArr().rowLength(0), 5u);
  // Open the centre again with the edges closed: a rewritten 0 reads like the text "0".
  scene->overwriteCollisionArrayByMaskDirections(0, 0, MaskDirection(1, 1, 1, 1, 0));
  EXPECT_EQ(scene->getCollisionArrayElement(0, 0), 0u);
  EXPECT_TRUE(scene->collisionArr().isOpen(0, 0));
  EXPECT_TRUE(scene->collisionArr().isOpen(2, 0));
  // A tile whose centre lies outside writes nothing.
  auto before = scene->collisionArr().rows();
  scene->overwriteCollisionArrayByMaskDirections(3, 0, MaskDirection(0, 0, 0, 0, 0));
  scene->overwriteCollisionArrayByMaskDirections(0xFFFFFFFFu, 0xFFFFFFFFu, MaskDirection(0, 0, 0, 0, 0));
  EXPECT_EQ(scene->collisionArr().rows(), before);
}

TEST_F(SceneLayerTest, LayerRegistryErrorsLeaveTheFirstLayerInPlace) {
  auto scene = makeScene();
  auto first = makeLayer(scene, "bkgn");
  scene->addLayer(first);
  auto dup = makeLayer(scene, "bkgn");
  try {
    scene->addLayer(dup);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "layer bkgn already added");
  }
  for (auto bad : {IsoLayerPtr(), makeLayer(scene, "")}) {
    try {
      scene->addLayer(bad);
      FAIL() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "invalid layer name");
    }
  }
  EXPECT_EQ(scene->getLayerById("bkgn"), first);
  EXPECT_EQ(scene->layers().size(), 1u);
  EXPECT_EQ(scene->numChildren(), 1);
  EXPECT_EQ(scene->getLayerById("nothing"), nullptr);
}

TEST_F(SceneLayerTest, SceneDisposalDisposesLayersAndTheirObjects) {
  auto scene = makeScene();
  auto layer = makeLayer(scene);
  scene->addLayer(layer);
  auto o = layer->addTile2(probe(layer, "o", {1, 1}));
  scene->addObjectToGroup("g", o);
  scene->dispose();
  EXPECT_TRUE(o->isDisposed());
  EXPECT_TRUE(layer->isDisposed());
  EXPECT_EQ(scene->layers().size(), 0u);
  EXPECT_FALSE(scene->getObjectsFromGroup("g").has_value());
  EXPECT_EQ(layer->getTile(1, 1), nullptr);
}

// A layer taken down leaves object by object in order of addition, each with its removal events
// while it is still in the container, however the container orders them, and frees every object
// nobody else holds; an object its neighbour takes out meanwhile leaves once.
TEST_F(SceneLayerTest, TeardownKeepsOrderAndPlaceOfEveryObjectsEvents) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "container in reverse order" : "container in order of addition");
    auto scene = makeScene();
    auto layer = makeLayer(scene);
    scene->addLayer(layer);
    constexpr int count = 700;
    std::vector<std::weak_ptr<Probe>> weak;
    std::vector<std::string> log;
    std::vector<int> previousAlive;
    const auto* container = layer->container().get();
    for (int i = 0; i < count; ++i) {
      char id[8];
      std::snprintf(id, sizeof id, "o%03d", i);
      auto o = layer->addObject(probe(layer, id));
      weak.push_back(std::static_pointer_cast<Probe>(o));
      // Added before the object's own clean-up listener (which comes with the stage): it runs first.
      auto* raw = o.get();
      o->addEventListener(Event::REMOVED_FROM_STAGE, [&log, raw, container](Event&) {
        log.push_back(raw->id() + (raw->parentRaw() == container ? " off stage" : " off stage, out of place"));
      });
      // Each object is freed as soon as it is taken down, before the next one leaves.
      o->addEventListener(Event::REMOVED_FROM_STAGE, [&weak, &previousAlive, i](Event&) {
        if (i > 0 && !weak[static_cast<std::size_t>(i - 1)].expired()) previousAlive.push_back(i);
      });
    }
    layer->container()->addEventListener(Event::REMOVED, [&log, container](Event& e) {
      auto* o = static_cast<platform::DisplayObject*>(e.target());
      if (o->parentRaw() != container) return;  // the object's own children
      log.push_back(static_cast<IsoDisplayObject*>(o)->id() + " removed");
    });
    // Object 300 takes object 500 out of the container while it leaves.
    weak[300].lock()->addEventListener(Event::REMOVED_FROM_STAGE, [&weak](Event&) {
      if (auto later = weak[500].lock()) later->removeFromParent();
    });
    if (reversed)
      layer->container()->sortChildren([](const platform::DisplayObjectPtr& a, const platform::DisplayObjectPtr& b) {
        return static_cast<IsoDisplayObject&>(*a).id() > static_cast<IsoDisplayObject&>(*b).id();
      });
    app->stage().addChild(scene);
    const auto kept = weak[10].lock();  // held from outside: disposed, but not freed
    log.clear();
    layer->dispose();

    std::vector<std::string> expected;
    auto leaves = [&](int i) {
      char id[16];
      std::snprintf(id, sizeof id, "o%03d", i);
      expected.push_back(std::string(id) + " removed");
      expected.push_back(std::string(id) + " off stage");
    };
    for (int i = 0; i < count; ++i) {
      if (i == 500) continue;
      leaves(i);
      if (i == 300) leaves(500);
    }
    EXPECT_EQ(log, expected);
    // 10 is held from outside; 500 leaves inside 300's clean-up, before 499 has left.
    EXPECT_EQ(previousAlive, (std::vector<int>{11, 500}));
    EXPECT_EQ(layer->container()->numChildren(), 0);
    for (int i = 0; i < count; ++i)
      if (i != 10) {
        EXPECT_TRUE(weak[i].expired()) << i;
      }
    EXPECT_TRUE(kept->isDisposed());
    EXPECT_EQ(kept->parentRaw(), nullptr);
    scene->removeFromParent();
  }
}

}  // namespace contenttest
