#pragma once
// A small board built in the test: one scene with one tile layer of floor tiles, an open
// collision grid (cells can be blocked), a mediator that records what it is sent, and a clock
// driven by hand.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "core/SoundController.h"
#include "engine/mediator/Mediator.h"
#include "engine/objects/tiles/Tile.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/app/Application.h"
#include "platform/armature/WorldClock.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/tween/Tweens.h"
#include "support/CleanRun.h"
#include "support/Clocks.h"
#include "support/OpenField.h"
#include "support/Recorders.h"

namespace walktest {

using namespace orv;
using orv::platform::Point;

using Recorder = orv::test::MessageRecorder;
using orv::test::CleanRun;
using orv::test::RecordingMediator;

struct Board {
  IsoScenePtr scene;
  IsoLayerPtr layer;
  std::vector<TilePtr> tiles;
  std::shared_ptr<RecordingMediator> mediator = std::make_shared<RecordingMediator>();
  int cols, rows;

  Board(int cols_, int rows_, const std::vector<Point>& blockedCells = {}, const std::string& sceneId = "scene1",
        const std::string& layerId = "bkgn", double tileWidth = 32, double tileHeight = 32)
      : cols(cols_), rows(rows_) {
    scene = orv::platform::make<IsoScene>(sceneId, 0, orv::platform::Rectangle(), 1);
    layer = IsoLayer::create(layerId, rows, cols, tileWidth, tileHeight, scene);
    scene->addLayer(layer);
    scene->setCollisionArr(orv::test::openGrid(cols, rows, false, blockedCells));
    tiles = orv::test::addFloor(layer, cols, rows);
  }
  TilePtr tile(int x, int y) const { return tiles[static_cast<std::size_t>(y * cols + x)]; }

  HeroPtr addHero(Point at, unsigned steps = 10) {
    auto h = std::make_shared<Hero>("hero", at, 0, layer, steps, "game object - hero", 0, "");
    layer->addObject(h);
    mediator->addMate(h);
    return h;
  }
};

// One frame of `dt` seconds: timers, frame clock, tweens, then the layer's objects.
inline void frame(const IsoLayerPtr& layer, double dt) {
  orv::test::advanceClocks(dt);
  if (layer) layer->advanceTime(dt);
}

inline void frames(const IsoLayerPtr& layer, int n, double dt = 0.02) {
  for (int i = 0; i < n; ++i) frame(layer, dt);
}

}  // namespace walktest
