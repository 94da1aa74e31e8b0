#pragma once
// The chapter menu: a strip of 19 cards (a movie card before each chapter that has a movie, then
// the chapter cards) with the stored chapter centred. Swipes turn it one card at a time; a tap on
// the centred card stores the chapter, fades the strip out and, 1.5 s later, raises "map scene -
// level clicked" with the card's chapter record. The settings popup opens from a button at the top
// right.
#include <memory>
#include <vector>

#include "GameFwd.h"
#include "data/LevelData.h"
#include "platform/PlatformFwd.h"
#include "platform/display/Button.h"
#include "platform/display/Sprite.h"
#include "view/scenes/AbstractScene.h"

namespace orv {

class MenuScene : public AbstractScene {
 public:
  static constexpr const char* LEVEL_CLICK = "map scene - level clicked";
  // Strip geometry and timings.
  static constexpr double CARD_SPACING = 300;
  static constexpr double CONTENT_SCALE = 1.25;
  static constexpr double ENTRY_Y = 600;
  static constexpr double SWIPE_MIN = 20;
  static constexpr double PICK_DELAY = 1.5;

  MenuScene();
  ~MenuScene() override;

  // The back key: closes an open settings popup; the carousel answers swipes again.
  void closePopupSettings();
  void onBackKey() override { closePopupSettings(); }

  // Turns the strip by `dir` cards (clamped to the strip) over `time` seconds.
  void moveScroller(int dir, double time = 0.5);

  // Read-outs.
  const std::vector<MenuComponentPtr>& cards() const { return menuCmps_arr_; }
  int scrollingPos() const { return scrollingPos_; }
  int menuCmpsLenght() const { return menuCmpsLenght_; }
  bool isScrolling() const { return isScrolling_; }
  const platform::SpritePtr& scrollCont() const { return scrollCont_; }
  const platform::SpritePtr& contentCont() const { return contentCont_; }
  const platform::ButtonPtr& settingsButton() const { return settings_btn_; }
  PopupSettingsPtr settingPopup() const { return settingPopup_; }
  bool isSwipeListening() const { return swipeListener_ != 0; }
  // The delay of the entry tween of the card built at position k with the running start value s.
  static double entryDelay(int k, int s);

 protected:
  void init(Event* e = nullptr) override;
  void stage_removedFromStageHandler(Event* e) override;

 private:
  void setupCard(const MenuComponentPtr& card, int k, int chapterIndex, bool isMovieCard);
  void cardClicked(platform::Event& e);
  void stageTouch(platform::Event& e);
  void startSwipeListener();
  void stopSwipeListener();
  void openSettings();
  void settingsClosed();

  platform::SpritePtr contentCont_, scrollCont_;
  std::vector<MenuComponentPtr> menuCmps_arr_;
  int scrollingPos_ = 0;
  int beginScrollingPos_ = 0;
  int menuCmpsLenght_ = 0;
  bool isScrolling_ = false;
  platform::ButtonPtr settings_btn_;
  PopupSettingsPtr settingPopup_;
  platform::ListenerId settingPopupListener_ = 0;
  platform::ListenerId swipeListener_ = 0;
  std::weak_ptr<platform::Stage> swipeStage_;
};

}  // namespace orv
