#pragma once
// A headless application of 480 × 800 pixels with its store in a temporary folder, the shell's
// statics reset before and after each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "Root.h"
#include "core/Globals.h"
#include "core/LocalStorage.h"
#include "core/SoundController.h"
#include "platform/app/Application.h"
#include "platform/store/LocalStore.h"
#include "platform/tween/Tweens.h"
#include "support/CleanRun.h"

namespace orv::test {

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("orv-shell-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    platform::LocalStore::setDataDir(dir_.string());
    platform::AppConfig cfg;
    cfg.headless = true;
    cfg.width = 480;
    cfg.height = 800;
    app = &platform::Application::create(cfg);
    ASSERT_TRUE(app->init());
    Globals::init(StageInfo{480, 800, "", "", ""}, 2);
  }
  void TearDown() override {
    // The open store lives in the folder this fixture owns: end the run before the folder goes.
    orv::test::CleanRun::reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string storePath() const { return (dir_ / (std::string(LocalStorage::STORE_NAME) + ".json")).string(); }
  // The store's file as it stands on disk.
  platform::LocalStore::Json storeOnDisk() const {
    platform::LocalStore s(LocalStorage::STORE_NAME);
    return s.data();
  }
  void writeStore(const platform::LocalStore::Json& j) {
    LocalStorage::close();
    platform::LocalStore s(LocalStorage::STORE_NAME);
    s.clear();
    for (auto& [k, v] : j.items()) s.set(k, v);
  }
  // Advances the application by whole 20 ms frames.
  void frames(int n) {
    for (int i = 0; i < n; ++i) app->step(0.02, false);
  }

  platform::Application* app = nullptr;
  std::filesystem::path dir_;
};

}  // namespace orv::test
