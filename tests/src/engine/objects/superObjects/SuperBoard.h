#pragma once
// A small board for the puzzle objects: one scene with a floor layer "bkgn" of plain tiles on a
// stage of its own (objects run their set-up), a mediator that records what it is sent and
// passes the remove-listener order on as the rules do, frame textures under the names the
// objects look up, the effect sounds of the sound table, and time moved by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "Root.h"
#include "core/SoundController.h"
#include "engine/mediator/Mediator.h"
#include "engine/objects/tiles/Tile.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/PlatformFwd.h"
#include "platform/armature/WorldClock.h"
#include "platform/assets/AssetManager.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/display/Stage.h"
#include "platform/tween/Tweens.h"
#include "support/CleanRun.h"
#include "support/Clocks.h"
#include "support/FrameTextures.h"
#include "support/OpenField.h"
#include "support/Recorders.h"

namespace supertest {

using namespace orv;
using orv::platform::Point;

using Recorder = orv::test::MessageRecorder;
using orv::test::RecordingMediator;

// Sends a message in the shape a sender of the given class would.
template <class Base>
class Poker : public Base {
 public:
  using Base::Base;
  void poke(Message msg, IsoDisplayObject& to) {
    msg.setObject(msgkey::sender, sharedSelf(this));
    to.recive(msg);
  }
};

using orv::test::CleanRun;

class SuperBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    mediator->relayRemoveListener = true;
    assets_ = std::make_unique<orv::platform::AssetManager>(2);
    for (const char* p :
         {"walkMarker", "fall", "explosion", "swing", "energyAnim", "energyLoop", "maskOpen", "maskClosed",
          "maskOpening", "maskClosing", "sunPhase", "tutorialMarkerCreate", "tutorialMarkerLoop"})
      addFrames(p, 4);
    addFrames("block", 10);
    for (const char* n : {"pic",
                          "body0",
                          "body1",
                          "body2",
                          "hud0",
                          "hud1",
                          "hud2",
                          "hud3",
                          "hud4",
                          "glow0",
                          "glow1",
                          "glow2",
                          "board0",
                          "board1",
                          "board2",
                          "runeOn",
                          "runeOff",
                          "lampOn",
                          "lampOff",
                          "cap",
                          "gardenTotemEyes_Blue",
                          "gardenTotemEyes_Red",
                          "gardenTotemEyes_Green",
                          "gardenTotemEyes_Yellow"})
      assets_->addTexture(n, orv::platform::Texture::fromColor(8, 8, 0xffffffff));
    orv::Root::setAssets(assets_.get());
    // The effects of the sound table, so that a test can tell which one plays.
    for (const auto& row : SoundController::soundTable())
      if (row.channel == SoundController::Channel::Effects)
        SoundController::soundsFX().addSound(row.id,
                                             std::string(ORV_TEST_APP_DIR) + "/assets/sounds/" + row.file + ".wav");
    stage_ = orv::platform::make<orv::platform::Stage>(1000, 1000);
    scene = orv::platform::make<IsoScene>("scene1", 0, orv::platform::Rectangle(), 1);
    layer = IsoLayer::create("bkgn", 5, 5, 32, 32, scene);
    scene->addLayer(layer);
    orv::test::addFloor(layer, 5, 5, orv::test::floorTileId, [this](const auto& t) { mediator->addMate(t); });
    scene->setPosition(500, 300);
    stage_->addChild(scene);
  }
  void TearDown() override {
    if (mediator) mediator->dispose();
    if (scene) scene->removeFromParent(true);
    scene.reset();
    layer.reset();
    stage_.reset();
    orv::Root::setAssets(nullptr);
    CleanRun::reset();  // the run ends before the assets and the board go
  }

  void addFrames(const std::string& prefix, int n) {
    orv::test::addFrames(*assets_, prefix, n, orv::platform::Texture::fromColor(16, 16, 0xffffffff));
  }
  TilePtr tile(int x, int y) {
    return std::dynamic_pointer_cast<Tile>(layer->getObject("t" + std::to_string(x) + "_" + std::to_string(y)));
  }
  // Puts an object on the layer (it comes onto the stage and sets itself up) as a mate.
  template <class T>
  std::shared_ptr<T> place(const std::shared_ptr<T>& o, bool mate = true) {
    layer->addObject(o);
    if (mate) mediator->addMate(o);
    return o;
  }
  std::shared_ptr<Recorder> listenTo(IsoDisplayObject& o, const std::string& id = "rec") {
    auto r = std::make_shared<Recorder>(id, Point(0, 0), 0, layer);
    layer->addObject(r);
    mediator->addMate(r);
    o.addListener(r);
    return r;
  }
  HeroPtr addHero(Point at) {
    hero = std::make_shared<Hero>("hero", at, 0, layer, 10, "game object - hero", 0, "");
    layer->addObject(hero);
    mediator->addMate(hero);
    return hero;
  }

  void frame(double dt = 0.02) {
    orv::test::advanceClocks(dt);
    if (layer) layer->advanceTime(dt);
  }
  void run(double seconds, double dt = 0.02) {
    for (int i = 0, n = static_cast<int>(seconds / dt + 0.5); i < n; ++i) frame(dt);
  }
  // The effects that started since the last call, in name order.
  static std::vector<std::string> sounds() {
    auto ids = SoundController::soundsFX().playingIds();
    SoundController::soundsFX().stopAll();
    return ids;
  }
  static Message order(const char* o) {
    Message m;
    m.set(msgkey::order, o);
    return m;
  }
  static Message checked(bool v, const char* o = nullptr) {
    Message m;
    m.set(msgkey::checked, v);
    if (o) m.set(msgkey::order, o);
    return m;
  }

  std::unique_ptr<orv::platform::AssetManager> assets_;
  orv::platform::StagePtr stage_;
  std::shared_ptr<RecordingMediator> mediator = std::make_shared<RecordingMediator>();
  IsoScenePtr scene;
  IsoLayerPtr layer;
  HeroPtr hero;
};

}  // namespace supertest
