/*
 * Gives walking tests a board they can step frame by frame without the game's own rules. Board
 * wires a scene, a layer, its tiles and a collision grid together, and addHero puts a hero on the
 * layer and makes it a mate of the mediator. What the mates send ends up in the mediator's log,
 * which a test reads after moving time with frame or frames. These take the layer as an argument,
 * since the clocks are shared by the process and not owned by a board.
 */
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
#include "support/Clocks.h"

namespace walktest {

using namespace orv;
using orv::platform::Point;

// The override does not call the base class, so a message is logged and handed to the hook but
// sets off no game rule.
class RecordingMediator : public Mediator {
 public:
  struct Entry {
    std::string id;
    Message msg;
  };
  std::vector<Entry> log;
  std::function<void(const std::string&, Message&)> onRecive;

  void recive(const std::string& id, Message& msg) override {
    // Logged before the hook runs, so if the hook causes further messages, they follow this one in
    // the log.
    log.push_back({id, msg});
    if (onRecive) onRecive(id, msg);
  }
  std::vector<Entry> withState(const char* state) const {
    std::vector<Entry> out;
    for (auto& e : log)
      if (e.msg.isString(msgkey::state, state)) out.push_back(e);
    return out;
  }
};

// Logs every message it is given (a listener of a tile).
class Recorder : public IsoDisplayObject {
 public:
  using IsoDisplayObject::IsoDisplayObject;
  std::vector<Message> got;
  void recive(Message& msg) override {
    IsoDisplayObject::recive(msg);
    got.push_back(msg);
  }
};

using orv::test::resetClocks;
using orv::test::resetTime;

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
    // The layer takes rows before columns, the reverse of this constructor's order.
    layer = IsoLayer::create(layerId, rows, cols, tileWidth, tileHeight, scene);
    scene->addLayer(layer);
    // Each side has 2n - 1 cells, so 3 columns by 2 rows give 3 grid rows of 5 cells. Blocked
    // cells are given in these grid coordinates, not in tiles, and must lie inside, as the
    // indexing is unchecked.
    CollisionGrid::Rows g(static_cast<std::size_t>(2 * rows - 1), std::vector<double>(static_cast<std::size_t>(2 * cols - 1), 0));
    for (auto c : blockedCells) g[static_cast<std::size_t>(c.y)][static_cast<std::size_t>(c.x)] = 1;
    scene->setCollisionArr(CollisionGrid(g));
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < cols; ++x) {
        auto t = std::make_shared<Tile>("t" + std::to_string(x) + "_" + std::to_string(y), Point(x, y), 0, layer);
        layer->addTile2(t);
        tiles.push_back(t);
      }
  }
  // Tiles are stored row by row: with 4 columns, tile(1, 2) is entry 2 * 4 + 1 = 9.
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
  // Timers count in milliseconds, the other clocks in seconds: a dt of 0.02 is 20 here.
  orv::platform::Timers::instance().advanceBy(dt * 1000);
  orv::platform::FrameClock::main().advanceTime(dt);
  orv::platform::tween::advanceAll(dt);
  if (layer) layer->advanceTime(dt);
}

inline void frames(const IsoLayerPtr& layer, int n, double dt = 0.02) {
  for (int i = 0; i < n; ++i) frame(layer, dt);
}

}  // namespace walktest
