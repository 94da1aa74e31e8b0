#pragma once
// The framework's root object: shows the splash and a progress bar while the start-up assets
// load, sets the shell's services up in a fixed order, and from then on shows exactly one scene
// at a time. It also answers the application's activation, deactivation and the back key.
#include <functional>
#include <memory>
#include <string>

#include "GameFwd.h"
#include "core/GameAssetManager.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

namespace orv {

class Root : public platform::Sprite {
 public:
  // Events that reach Root from its scenes (the data of the first is the picked LevelData).
  static constexpr const char* LEVEL_CLICKED = "map scene - level clicked";
  static constexpr const char* POPUP_CLICK_MENU = "popup click menu";
  static constexpr const char* GAME_OVER = "game scene - game over";
  static constexpr const char* INTRO_MOVIE = "assets/movies/intro.mp4";
  static constexpr const char* OUTRO_MOVIE = "assets/movies/outro.mp4";

  // How the three scene kinds are made: a factory set here (tests) replaces the game's own
  // MenuScene, GameScene or MovieScene for the rest of the run.
  struct SceneFactories {
    std::function<AbstractScenePtr()> menu;
    std::function<AbstractScenePtr(const LevelData&)> game;
    std::function<AbstractScenePtr(const std::string& moviePath)> movie;
  };
  static SceneFactories& sceneFactories();

  // The shared asset manager (asset scale factor 2), held by GameAssetManager; set once by start.
  static platform::AssetManager* assets() { return GameAssetManager::shared(); }
  static void setAssets(platform::AssetManager* a) { GameAssetManager::setShared(a); }
  // The scene shown; nullptr until the first one of the run is.
  static AbstractScenePtr activeScene();

  Root();
  ~Root() override;

  // Called once by the main class: `bkgnTexture` is the splash, `assets` holds the start-up queue.
  void start(platform::TexturePtr bkgnTexture, platform::AssetManager* assets);
  // Centres, scales and clips to the screen that Globals describes (start-up, and after a resize).
  void fit();
  // Empties the frame clock and ends every tween first; then swaps the shown scene.
  void showScene(AbstractScenePtr scene);
  void showMenuScene();
  static AbstractScenePtr makeMenuScene();
  static AbstractScenePtr makeGameScene(const LevelData& levelData);
  static AbstractScenePtr makeMovieScene(const std::string& path);

  bool isSetUp() const { return setUp_; }
  // Runs at the end of setup (the start-up time is measured up to here).
  std::function<void()> onSetupDone;

  const ProgressBarPtr& progressBar() const { return progressBar_; }
  const platform::ImagePtr& splash() const { return splash_; }
  const AbstractSpritePtr& sceneContainer() const { return sceneContainer_; }

 private:
  void setup();
  void setUpNativeAppListeners();
  void onProgress(double ratio);
  void activate();
  void deactivate();
  void keyDown(platform::Event& e);

  AbstractScenePtr lastActiveScene_;
  AbstractSpritePtr sceneContainer_;
  platform::ImagePtr splash_;
  platform::TexturePtr splashTexture_;
  ProgressBarPtr progressBar_;
  bool setupScheduled_ = false, setUp_ = false;
};

}  // namespace orv
