#pragma once
// The pause popup of a chapter: the chapter card (icon, "CHAPTER NN", name, description) on the
// left; four settings toggles and MENU, RESTART and CONTINUE on the right.
#include "GameFwd.h"
#include "data/LevelData.h"
#include "view/popups/PopupSettings.h"

namespace orv {

class PopupPause : public PopupSettings {
 public:
  static constexpr const char* CLICK_RESTART = "popup click restart";
  static constexpr const char* CLICK_LEVEL = "popup click level";
  static constexpr const char* CLICK_MENU = "popup click menu";

  explicit PopupPause(LevelData levelData);

  // "CHAPTER " and the number in two digits.
  static std::string chapterTitle(std::uint32_t levelNo);

  const LevelData& levelData() const { return levelData_; }
  const platform::ImagePtr& icon() const { return icon_img_; }
  const controls::AbstractButtonPtr& menuButton() const { return menu_btn_; }
  const controls::AbstractButtonPtr& restartButton() const { return restart_btn_; }

 protected:
  void addRightSideOfContent() override;
  void addLeftSideOfContent() override;
  void removeListeners() override;
  void menuClick(Event& e);
  void restartClick(Event& e);

  LevelData levelData_;
  std::uint32_t levelNo_;
  platform::ImagePtr icon_img_;
  controls::AbstractButtonPtr menu_btn_, restart_btn_;
  platform::ListenerId menuListener_ = 0, restartListener_ = 0;
};

}  // namespace orv
