#pragma once
// A small board for the switch kinds, the crystal and the enemies: one scene with a floor layer
// "bkgn" of plain tiles and an open collision grid, on a stage of its own so that objects run
// their set-up; a mediator that records what it is sent (and can pass the remove-listener order
// on as the rules do); a real hero; empty textures under the frame names the objects look up;
// and time moved by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "Root.h"
#include "core/SoundController.h"
#include "engine/mediator/Mediator.h"
#include "engine/objects/switches/Switch.h"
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

namespace switchtest {

using namespace orv;
using orv::platform::Point;

using Recorder = orv::test::MessageRecorder;
using orv::test::CleanRun;
using orv::test::RecordingMediator;

class SwitchBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    mediator = std::make_shared<RecordingMediator>();
    mediator->relayRemoveListener = true;
    hero.reset();
    assets_ = std::make_unique<orv::platform::AssetManager>(2);
    // The button's frames have a size, so that touches hit it.
    addFrames("actionBtnAnim", 12, orv::platform::Texture::fromColor(40, 30, 0xffffffff));
    addFrames("walkMarker", 12);
    addFrames("crystalAnim", 6);
    addFrames("teleportIn", 5);
    addFrames("teleportOut", 5);
    addFrames("stateAnim", 3);
    for (const char* n : {"runeOn", "runeOff", "runeInactive", "plate", "tip", "stateImg"})
      assets_->addTexture(n, orv::platform::Texture::empty());
    orv::Root::setAssets(assets_.get());
    stage_ = orv::platform::make<orv::platform::Stage>(1000, 1000);
    build(5, 5);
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

  void addFrames(const std::string& prefix, int n, const orv::platform::TexturePtr& texture = nullptr) {
    orv::test::addFrames(*assets_, prefix, n, texture);
  }

  // cols x rows floor tiles (ids "t<x>_<y>", mates) on an open grid, the given cells blocked.
  void build(int cols, int rows, const std::vector<Point>& blocked = {}) {
    scene = orv::platform::make<IsoScene>("scene1", 0, orv::platform::Rectangle(), 1);
    layer = IsoLayer::create("bkgn", rows, cols, 32, 32, scene);
    scene->addLayer(layer);
    scene->setCollisionArr(orv::test::openGrid(cols, rows, false, blocked));
    orv::test::addFloor(layer, cols, rows, orv::test::floorTileId, [this](const auto& t) { mediator->addMate(t); });
    scene->setPosition(500, 300);
    stage_->addChild(scene);
  }

  // Puts an object on the layer (a tile takes its cell) and makes it a mate.
  template <class T>
  std::shared_ptr<T> place(const std::shared_ptr<T>& o, bool mate = true) {
    if (o->isTile())
      layer->addTile2(o);
    else
      layer->addObject(o);
    if (mate) mediator->addMate(o);
    return o;
  }
  HeroPtr addHero(Point at, unsigned steps = 10) {
    hero = std::make_shared<Hero>("hero", at, 0, layer, steps, "game object - hero", 0, "");
    layer->addObject(hero);
    mediator->addMate(hero);
    return hero;
  }
  std::shared_ptr<Recorder> addRecorder(const std::string& id) {
    auto r = std::make_shared<Recorder>(id, Point(0, 0), 0, layer);
    layer->addObject(r);
    return r;
  }

  // One frame of `dt` seconds: timers, frame clock, tweens, then the layer's objects.
  void frame(double dt = 0.02) {
    orv::test::advanceClocks(dt);
    if (layer) layer->advanceTime(dt);
  }
  void run(double seconds, double dt = 0.02) {
    for (int i = 0, n = static_cast<int>(seconds / dt + 0.5); i < n; ++i) frame(dt);
  }
  // Milliseconds on the timers alone (no frames).
  static void advanceMs(double ms) { orv::platform::Timers::instance().advanceBy(ms); }

  // Registers effects of the sound table on the effects channel, so that plays can be seen.
  static void addEffects(std::initializer_list<const char*> ids) {
    for (const char* id : ids)
      for (const auto& row : SoundController::soundTable())
        if (std::string(row.id) == id)
          SoundController::soundsFX().addSound(id,
                                               std::string(ORV_TEST_APP_DIR) + "/assets/sounds/" + row.file + ".wav");
  }
  static bool playing(const char* id) { return SoundController::soundsFX().isPlaying(id); }

  // The hero's notice about a tile, as it sends it.
  Message heroNotice(const char* state, Point at, std::optional<Point> next = std::nullopt) {
    Message m;
    m.setObject(msgkey::sender, hero);
    m.set(msgkey::state, state);
    m.set(msgkey::place, at);
    if (next) m.set(msgkey::nextPlace, *next);
    return m;
  }
  // The hero stands on the switch, and the switch's button has had the time to open.
  void standOn(Switch& sw) {
    Message m = heroNotice(WalkableObject::STANDING, sw.tileIndices());
    sw.recive(m);
    run(0.5);
  }
  // A stage point on the opened button.
  static Point onButton(const Switch& sw) { return sw.tooltipContainer()->localToGlobal(Point(40, 30)); }

  // A tap on an object's centre at stage coordinates.
  void tapAt(Point global) {
    stage_->touchBegan(1, global.x, global.y);
    stage_->touchEnded(1, global.x, global.y);
  }

  std::unique_ptr<orv::platform::AssetManager> assets_;
  orv::platform::StagePtr stage_;
  std::shared_ptr<RecordingMediator> mediator = std::make_shared<RecordingMediator>();
  IsoScenePtr scene;
  IsoLayerPtr layer;
  HeroPtr hero;
};

}  // namespace switchtest
