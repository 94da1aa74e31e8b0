#pragma once
// The shell's headless application (480 × 800 unless a test says otherwise) with the generated
// menu atlas, fonts and sounds loaded, the store open, the chapter table and the sound service
// set up, and a holder placed and scaled like Root, so popups stand where they do in the game.
#include <memory>
#include <string>
#include <vector>

#include "core/LevelsData.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/Touch.h"
#include "platform/runtime/Runtime.h"
#include "support/ShellFixture.h"

namespace orv::test {

class ViewFixture : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    platform::Runtime::setApplicationDirectory(ORV_TEST_APP_DIR);
    LocalStorage::init();
    assets = std::make_unique<platform::AssetManager>(2);
    assets->enqueue(std::string(ORV_TEST_APP_DIR) + "/assets/sounds");
    assets->enqueue(std::string(ORV_TEST_APP_DIR) + "/assets/menu/2x");
    assets->loadQueueSync();
    Root::setAssets(assets.get());
    LevelsData::init();
    SoundController::init();
    SoundController::setMuteMusic(LocalStorage::music());
    SoundController::setSoundMute(LocalStorage::sounds());
    // The click lasts a few real-time milliseconds on the audio device: a long sound under its id
    // keeps "it played" checkable on a busy machine.
    const std::string longSound = std::string(ORV_TEST_APP_DIR) + "/assets/sounds/mMusicDark.wav";
    SoundController::soundsFX().addSound("sClickUI", longSound);
    SoundController::voicesFX().addSound("01_1", longSound);
    holder = platform::make<platform::Sprite>();
    placeHolder();
    app->stage().addChild(holder);
  }
  void TearDown() override {
    holder->removeFromParent(true);
    holder.reset();
    ShellFixture::TearDown();
    assets.reset();
  }
  // Root's place: the middle of the screen, scaled by the fit scale.
  void placeHolder() {
    holder->setPosition(app->stage().stageWidth() / 2, app->stage().stageHeight() / 2);
    holder->setScale(Globals::scaleFactor());
  }
  // A tap (began and ended) at a stage point.
  void tapAt(double x, double y) {
    app->injectTouch(0, platform::TouchPhase::Began, x, y);
    app->injectTouch(0, platform::TouchPhase::Ended, x, y);
  }
  // A tap on the middle of an object's bounds.
  void tapOn(const platform::DisplayObjectPtr& obj) {
    platform::Rectangle b = obj->getBounds(nullptr);
    tapAt(b.x + b.width / 2, b.y + b.height / 2);
  }
  // The first text field of the subtree that shows `text`, depth first.
  static platform::TextFieldPtr findText(const platform::DisplayObjectPtr& root, const std::string& text) {
    if (auto tf = std::dynamic_pointer_cast<platform::TextField>(root))
      if (tf->text() == text) return tf;
    if (auto c = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(root))
      for (const auto& child : c->children())
        if (auto hit = findText(child, text)) return hit;
    return nullptr;
  }
  // Every object of type T in the subtree, depth first.
  template <class T>
  static void collect(const platform::DisplayObjectPtr& root, std::vector<std::shared_ptr<T>>& out) {
    if (auto t = std::dynamic_pointer_cast<T>(root)) out.push_back(t);
    if (auto c = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(root))
      for (const auto& child : c->children()) collect(child, out);
  }
  const LevelData& chapter(unsigned no) { return *LevelsData::getMenuComponentData(no - 1); }

  std::unique_ptr<platform::AssetManager> assets;
  platform::SpritePtr holder;
};

}  // namespace orv::test
