#pragma once
// One scene with a tile layer "bkgn" on a stage, placeholder frame textures in a shared asset
// manager, a mediator that records what it is sent, the effect sounds the tiles play, and the
// clock moved by hand one frame at a time.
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
#include "support/Recorders.h"

namespace objtest {

using namespace orv;
using orv::platform::Point;

// What the tiles send, with the messages of the collision changes at hand.
class RecordingMediator : public orv::test::RecordingMediator {
 public:
  std::vector<Message> masks() const {
    std::vector<Message> out;
    for (auto& e : withOrder(Tile::CHANGE_ARRAY_COLLISION)) out.push_back(e.msg);
    return out;
  }
};

// Any object that sends messages of a test's making to the tiles it is given.
class Poster : public IsoDisplayObject {
 public:
  using IsoDisplayObject::IsoDisplayObject;
  void post(const IsoDisplayObjectPtr& to, Message msg) {
    msg.setObject(msgkey::sender, sharedSelf(this));
    to->recive(msg);
  }
};

inline Message checkedMsg(bool checked, const char* order = "switch - change state") {
  Message m;
  m.set(msgkey::checked, checked);
  if (order) m.set(msgkey::order, order);
  return m;
}

using orv::test::CleanRun;

class ObjectFixture : public ::testing::Test {
 protected:
  // Frame sequences the tests use: prefix and count.
  static constexpr std::pair<const char*, int> kFrames[] = {
      {"walkMarker", 2}, {"rootsBlocked", 6}, {"rootsUnblocked", 4}, {"collapse", 5}, {"trapAnim", 4},
      {"explosion", 5},  {"tileDestroy", 5},  {"tileRebuild", 3},    {"tileIdle", 2}, {"snake", 10}};
  static constexpr const char* kSounds[] = {"sBreakCrystal", "sShowTileGarden", "sDestroyTileDesert", "sShowTileDesert",
                                            "customSound"};

  void SetUp() override {
    mediator = std::make_shared<RecordingMediator>();
    assets_ = std::make_unique<orv::platform::AssetManager>(2);
    for (auto [prefix, n] : kFrames) orv::test::addFrames(*assets_, prefix, n);
    for (const char* t : {"crystalBase", "crystalGlow", "trap3", "piece"})
      assets_->addTexture(t, orv::platform::Texture::empty());
    Root::setAssets(assets_.get());
    const std::string wav = std::string(ORV_TEST_APP_DIR) + "/assets/sounds/01_1.wav";
    for (const char* s : kSounds) SoundController::soundsFX().addSound(s, wav);

    scene = orv::platform::make<IsoScene>("scene1", 0, orv::platform::Rectangle(), 1);
    layer = IsoLayer::create("bkgn", 5, 5, 32, 32, scene);
    scene->addLayer(layer);
    stage = orv::platform::make<orv::platform::Stage>(800, 800);
    scene->setPosition(400, 200);
    stage->addChild(scene);
    poster = std::make_shared<Poster>("poster", Point(4, 4), 0, layer);
  }
  void TearDown() override {
    if (stage) stage->removeChildren(0, -1, true);
    layer.reset();
    scene.reset();
    stage.reset();
    mediator.reset();
    Root::setAssets(nullptr);
    CleanRun::reset();  // the run ends before the assets and the board go
  }

  // Puts the object on the layer (as a tile or not) and makes it a mate of the mediator.
  template <class T>
  std::shared_ptr<T> place(std::shared_ptr<T> o, bool asTile = true) {
    if (asTile)
      layer->addTile2(o);
    else
      layer->addObject(o);
    mediator->addMate(o);
    return o;
  }

  void frame(double dt = 0.02) {
    orv::test::advanceClocks(dt);
    layer->advanceTime(dt);
  }
  void run(double seconds, double dt = 0.02) {
    for (int i = 0, n = static_cast<int>(seconds / dt + 0.5); i < n; ++i) frame(dt);
  }
  // The effects that play now; stops them, so that the next look sees only new ones.
  std::vector<std::string> takeSounds() {
    auto ids = SoundController::soundsFX().playingIds();
    SoundController::soundsFX().stopAll();
    return ids;
  }

  std::unique_ptr<orv::platform::AssetManager> assets_;
  IsoScenePtr scene;
  IsoLayerPtr layer;
  orv::platform::StagePtr stage;
  std::shared_ptr<RecordingMediator> mediator;
  std::shared_ptr<Poster> poster;
};

}  // namespace objtest
