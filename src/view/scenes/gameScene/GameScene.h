#pragma once
// The scene of a chapter: plays the chapter's movie when its record names one, shows the loading
// popup, loads the level file and its textures, has the level built and wired, runs it with the
// rules, the HUD and the chapter's popups, and moves on to the next chapter in the same scene when
// the rules report the chapter complete. Everything of a chapter is cleared away on a restart,
// before the next chapter and when the scene leaves the stage.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "data/LevelData.h"
#include "engine/data/DescriptionData.h"
#include "engine/data/HintData.h"
#include "platform/display/QuadBatch.h"
#include "view/scenes/AbstractScene.h"

namespace orv {

class GameScene : public AbstractScene {
 public:
  static constexpr const char* GAME_OVER = "game scene - game over";
  // The road's steps, seconds after the level is built, and the black fade of a completion.
  static constexpr double START_BUTTON_DELAY = 0.1;
  static constexpr double WORLD_SHOW_DELAY = 1.0;
  static constexpr double LOADING_DIM_ALPHA = 0.65, LOADING_DIM_TIME = 1.5;
  static constexpr double FADE_TIME = 2.0;
  static constexpr double CAMERA_ZOOM = 0.5;

  // Where the chapter road stands.
  enum class State { Idle, Movie, Loading, Starting, Started, Fading, GameOver, LoadFailed };

  explicit GameScene(LevelData levelData);
  ~GameScene() override;

  // Opens the pause popup unless the rules have stopped, a pause (or loading) popup is open or
  // there are no rules yet.
  void pause();
  // Once the chapter has started: closes every pause popup, the loading popup included.
  void closePopupPause();
  void onDeactivate() override { pause(); }
  void onBackKey() override { closePopupPause(); }

  // The level file of a chapter.
  static std::string levelFileName(std::uint32_t levelNo);

  // Read-outs.
  State state() const { return state_; }
  bool gameStarted() const { return gameStarted_; }
  std::uint32_t levelNo() const { return levelNo_; }
  const LevelData& levelData() const { return levelData_; }
  const GameMediatorPtr& gameMediator() const { return gameMediator_; }
  const AbstractSpritePtr& popupsContainer() const { return popupsContainer_; }
  const UIPtr& ui() const { return ui_; }
  const PopupVideoPtr& moviePopup() const { return moviePopup_; }
  PopupLoadingPtr loadingPopup() const;
  PopupPausePtr pausePopup() const;
  const LoadFailurePanelPtr& loadFailurePanel() const { return loadFailure_; }
  bool engineOnScene() const;
  // How many chapter roads have begun in this scene (the first start, restarts, next chapters).
  unsigned roadsStarted() const { return roadsStarted_; }

 protected:
  void init(Event* e = nullptr) override;
  void stage_removedFromStageHandler(Event* e) override;

 private:
  // A call of this scene's that must not run inside the callback it clears away (a tween's
  // completion, a popup's button, the rules' own timer): it runs at the next timer pass, unless the
  // chapter it belongs to is cleared away first.
  void atCleanPoint(std::function<void(GameScene&)> fn);

  void road();
  void showLoading();
  void levelFileLoaded(unsigned generation);
  void levelTexturesLoaded(unsigned generation);
  void mapBuilt(unsigned generation);
  void showStartButton(unsigned generation);
  void startGame(unsigned generation);
  void loadFailed(const std::string& why);

  void mapCompleted();
  void showHintPopup(const HintData& hintData);
  void showDescriptionPopup(const std::vector<DescriptionData>& descriptions);
  void closePopups();
  // Every pause popup, the loading popup too, taken away without "popup back closed".
  void removePausePopups();
  void popupClosed();
  void restart();
  void reload();
  void clear();

  LevelData levelData_;
  std::uint32_t levelNo_;
  State state_ = State::Idle;
  bool gameStarted_ = false;
  // Bumped by every teardown: a completion of a cleared chapter (file, textures, steps) is ignored.
  unsigned generation_ = 0;
  unsigned roadsStarted_ = 0;

  IsoEnginePtr isoEngine_;
  bool engineBuilt_ = false;
  GameMediatorPtr gameMediator_;
  IsoMapPtr isoMap_;
  XMLLoaderPtr loader_;
  UIPtr ui_;
  AbstractSpritePtr popupsContainer_;
  PopupVideoPtr moviePopup_;
  LoadFailurePanelPtr loadFailure_;
  std::weak_ptr<platform::QuadBatch> fadeCover_;
};

}  // namespace orv
