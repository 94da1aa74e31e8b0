#pragma once
// Boards built straight into the engine for the game rules: scenes of floor tiles on the layer
// "bkgn" with an open collision grid (cells can be blocked), a hero that logs the animations it
// is asked for and the tiles it stands on, a plain object that sends orders, the mediator, and
// time moved by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFwd.h"
#include "core/SoundController.h"
#include "engine/IsoCamera.h"
#include "engine/IsoEngine.h"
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
#include "support/OpenField.h"
#include "view/scenes/gameScene/mediator/GameMediator.h"

namespace rulestest {

using namespace orv;
using orv::platform::Point;

class LoggingHero : public Hero {
 public:
  using Hero::Hero;
  std::vector<std::string> anims;
  std::vector<Point> stood;
  void gotoAndPlay(const std::string& name) override {
    anims.push_back(name);
    Hero::gotoAndPlay(name);
  }

 protected:
  void walkingFinished() override {
    Hero::walkingFinished();
    stood.push_back(tileIndices());
  }
};

// Any placed object that sends the mediator what a test gives it.
class Sender : public IsoDisplayObject {
 public:
  using IsoDisplayObject::IsoDisplayObject;
  std::vector<Message> got;
  bool disposedDuringSend = false;
  void recive(Message& msg) override {
    IsoDisplayObject::recive(msg);
    got.push_back(msg);
  }
  void sendOrder(Message msg) {
    msg.setObject(msgkey::sender, sharedSelf(this));
    send(msg);
    // What a sender does after its own send must still find itself whole.
    disposedDuringSend = isDisposed();
  }
};

class RulesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    orv::platform::AppConfig config;
    config.headless = true;
    config.manualClock = true;
    config.appDir = ORV_TEST_APP_DIR;
    orv::platform::Application::create(config);
    engine().init();
    mediator = std::make_shared<GameMediator>();
  }
  void TearDown() override {
    if (mediator) mediator->dispose();
    mediator.reset();
  }

  static IsoEngine& engine() { return *IsoEngine::instance(); }

  // A scene of cols x rows floor tiles (ids "<scene>:x_y", all mates), the given cells blocked.
  IsoScenePtr addScene(const std::string& id, int cols, int rows, const std::vector<Point>& blocked = {},
                       bool withBkgn = true) {
    auto scene = orv::platform::make<IsoScene>(id, 0, orv::platform::Rectangle(), 1);
    auto layer = IsoLayer::create(withBkgn ? "bkgn" : "other", rows, cols, 32, 32, scene);
    scene->addLayer(layer);
    // Corner cells are blocked, as the level files have them, so paths run through edges only.
    scene->setCollisionArr(orv::test::openGrid(cols, rows, true, blocked));
    orv::test::addFloor(
        layer, cols, rows, [&](int x, int y) { return tileId(id, x, y); },
        [this](const auto& t) { mediator->addMate(t); });
    engine().addScene(scene);
    if (!engine().activeScene()) engine().setActiveScene(id);
    return scene;
  }
  static std::string tileId(const std::string& scene, int x, int y) {
    return scene + ":" + std::to_string(x) + "_" + std::to_string(y);
  }
  IsoLayerPtr bkgn(const std::string& scene = "scene1") { return engine().getSceneById(scene)->getLayerById("bkgn"); }
  TilePtr tile(int x, int y, const std::string& scene = "scene1") {
    return std::dynamic_pointer_cast<Tile>(bkgn(scene)->getObject(tileId(scene, x, y)));
  }
  std::shared_ptr<LoggingHero> addHero(Point at, const std::string& scene = "scene1") {
    auto h = std::make_shared<LoggingHero>("hero", at, 0, bkgn(scene), 10, "game object - hero", 0, "");
    bkgn(scene)->addObject(h);
    mediator->addMate(h);
    hero = h;
    return h;
  }
  std::shared_ptr<Sender> addSender(const std::string& id, Point at, const std::string& scene = "scene1",
                                    const std::string& type = "") {
    auto s = std::make_shared<Sender>(id, at, 0, bkgn(scene), 0, type);
    bkgn(scene)->addObject(s);
    mediator->addMate(s);
    return s;
  }

  // The player's tap, as the tile sends it.
  void tap(int x, int y, const std::string& scene = "scene1") {
    auto t = tile(x, y, scene);
    Message msg;
    msg.setObject(msgkey::sender, t);
    msg.set(msgkey::state, Tile::TILE_SELECT);
    msg.set(msgkey::order, Tile::MAKE_PATH);
    t->send(msg);
  }
  static Message order(const char* o) {
    Message m;
    m.set(msgkey::order, o);
    return m;
  }

  // One frame: timers, clocks, tweens, then the active scene.
  void frame(double dt = 0.02) {
    orv::test::advanceClocks(dt);
    engine().advanceTime(dt);
  }
  void run(double seconds, double dt = 0.02) {
    for (int i = 0, n = static_cast<int>(seconds / dt + 0.5); i < n; ++i) frame(dt);
  }
  std::vector<Point> path() { return engine().pathArr(); }
  std::vector<std::string> shownDots(const std::string& scene = "scene1") {
    std::vector<std::string> out;
    for (auto& o : bkgn(scene)->tilesArr())
      if (auto t = std::dynamic_pointer_cast<Tile>(o); t && t->isSelected) out.push_back(t->id());
    return out;
  }
  // Records each raise of an event on the mediator.
  std::vector<std::string>& listen(const char* type) {
    mediator->addEventListener(type, [this](orv::platform::Event& e) { raised.push_back(e.type()); });
    return raised;
  }

  GameMediatorPtr mediator;
  std::shared_ptr<LoggingHero> hero;
  std::vector<std::string> raised;
};

}  // namespace rulestest
