#pragma once
// The engine set up on a fresh run, the store in a temporary folder; levels are given as text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <random>
#include <string>

#include "GameFwd.h"
#include "core/LocalStorage.h"
#include "engine/IsoEngine.h"
#include "engine/map/file/IsoMapCreatorFromXML.h"
#include "engine/objects/primitives/IsoDisplayObject.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/LocalStore.h"
#include "support/CleanRun.h"

namespace orv::test {

class ReaderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("orv-reader-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_ / "data");
    platform::LocalStore::setDataDir((dir_ / "data").string());
    oldAppDir_ = platform::Runtime::applicationDirectory();
    platform::Runtime::setApplicationDirectory(dir_.string());
    engine().init();
  }
  void TearDown() override {
    // The open store lives in the folder this fixture owns: end the run before the folder goes.
    orv::test::CleanRun::reset();
    platform::Runtime::setApplicationDirectory(oldAppDir_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static IsoEngine& engine() { return *IsoEngine::instance(); }
  // Between the cases of one test: each case a run of its own, on the engine set up as for a test.
  void newRun() {
    orv::test::CleanRun::reset();
    engine().init();
  }

  // Parses and builds; the document stays alive in the fixture.
  bool build(const std::string& xml) {
    auto r = doc_.load_string(xml.c_str());
    EXPECT_TRUE(r) << r.description();
    return creator_.create(doc_, engine());
  }
  // A level of one scene and one layer around the given objects.
  static std::string level(const std::string& objects, const std::string& layerAttrs = "",
                           const std::string& sceneExtra = "") {
    return "<content><scene id=\"scene1\"><layer id=\"bkgn\" rows=\"10\" cols=\"10\" width=\"32\" height=\"32\" " +
           layerAttrs + "><objects>" + objects + "</objects></layer>" + sceneExtra + "</scene></content>";
  }
  IsoLayerPtr layer(const std::string& scene = "scene1", const std::string& id = "bkgn") {
    auto s = engine().getSceneById(scene);
    return s ? s->getLayerById(id) : nullptr;
  }
  void writeFile(const std::string& rel, const std::string& text) {
    auto p = dir_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  std::filesystem::path dir_;
  std::string oldAppDir_;
  pugi::xml_document doc_;
  IsoMapCreatorFromXML creator_;
};

}  // namespace orv::test
