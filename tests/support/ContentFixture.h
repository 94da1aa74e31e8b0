/*
 * Starts an application for each test and steps it by hand, so time passes only when a test calls
 * frames. The helpers build on each other: a scene is passed to makeLayer, and the layer to probe.
 * They make no addLayer or addObject call, so a test that needs the parts attached does that
 * itself. Probes then count and report what reaches them.
 */
#pragma once
// A headless application with a manual clock, and helpers to build one scene with one layer and
// plain placed objects on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Root.h"
#include "engine/mediator/Mediator.h"
#include "engine/objects/primitives/IsoDisplayObject.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/app/Application.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/tween/Tweens.h"

namespace contenttest {

using namespace orv;
using orv::platform::Point;

// A placed object that logs the messages it is given and can act on them.
class Probe : public IsoDisplayObject {
 public:
  using IsoDisplayObject::IsoDisplayObject;
  // Several probes can share one journal, which then shows the order of delivery between them; it
  // is not owned and must outlive them.
  std::vector<std::string>* journal = nullptr;
  std::function<void(Message&)> onRecive;
  int received = 0;
  int advanced = 0;
  void recive(Message& msg) override {
    // The base class handles the message first, so the hook sees the object after that, with this
    // message already counted.
    IsoDisplayObject::recive(msg);
    ++received;
    if (journal) journal->push_back(id());
    if (onRecive) onRecive(msg);
  }
  void advanceTime(double time) override {
    ++advanced;
    IsoDisplayObject::advanceTime(time);
  }
};

class ContentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::AppConfig cfg;
    cfg.headless = true;
    cfg.manualClock = true;
    cfg.width = width_;
    cfg.height = height_;
    app = &platform::Application::create(cfg);
    ASSERT_TRUE(app->init());
  }
  void frames(int n) {
    // Fixed steps of 0.02 seconds: 50 frames make one second.
    for (int i = 0; i < n; ++i) app->step(0.02, false);
  }

  IsoScenePtr makeScene(const std::string& id = "scene1") {
    return platform::make<IsoScene>(id, 0, platform::Rectangle{0, 0, 0, 0}, 0);
  }
  IsoLayerPtr makeLayer(const IsoScenePtr& scene, const std::string& id = "bkgn", int rows = 6, int cols = 5,
                        double tileWidth = 32, double tileHeight = 16) {
    return IsoLayer::create(id, rows, cols, tileWidth, tileHeight, scene, 1);
  }
  std::shared_ptr<Probe> probe(const IsoLayerPtr& layer, const std::string& id, Point tile = {0, 0},
                               bool autoUpdate = false) {
    return platform::make<Probe>(id, tile, 0, layer, 0, "", autoUpdate, true);
  }

  // SetUp reads these, so a derived fixture must change them before calling it.
  int width_ = 480, height_ = 800;
  platform::Application* app = nullptr;
};

}  // namespace contenttest
