#pragma once
// A chapter card of the menu strip: its frame, icon, chapter number and title. In focus it is full
// size, coloured and tappable; out of focus it shrinks, fades its texts and loses colour. A card of
// a locked chapter shows the locked frame and never takes touches.
#include <memory>

#include "GameFwd.h"
#include "data/LevelData.h"
#include "platform/PlatformFwd.h"
#include "platform/display/Filter.h"
#include "platform/display/Sprite.h"
#include "view/misc/controls/AbstractButton.h"

namespace orv {

class MenuComponent : public controls::AbstractButton {
 public:
  static constexpr const char* MENU_CLICK = "menuCmp - clicked";
  static constexpr const char* SETINGS_CLICK = "settings - clicked";

  // Focus looks.
  static constexpr double FOCUS_TIME = 0.5;
  static constexpr double UNFOCUSED_SCALE = 0.75;
  static constexpr double ICON_Y = -70, UNFOCUSED_ICON_Y = -20;
  static constexpr double UNFOCUSED_SATURATION = -0.5;

  explicit MenuComponent(LevelData levelData);
  ~MenuComponent() override;

  // Builds the card's pictures and texts (once).
  virtual void makelayout();
  // Into focus / out of focus.
  void unlock();
  void lock();

  const LevelData& menuCmpData() const { return levelData_; }
  // "Level" frames: "menuLevelFrameDesert" (+ "Locked").
  std::string frameTextureName() const;
  // "CHAPTER " and the number in two digits.
  static std::string chapterCopy(std::uint32_t levelNo);

  // Read-outs of the look.
  const platform::ImagePtr& frame() const { return frame_img_; }
  const platform::ImagePtr& icon() const { return iconRef_; }
  const platform::SpritePtr& copyContainer() const { return copyContainer_; }
  const platform::ColorMatrixFilterPtr& colorFilter() const { return filter_; }
  bool isListeningToTouches() const { return hasEventListener(platform::Event::TOUCH); }

 protected:
  void init(Event* e = nullptr) override;
  void stage_removedFromStageHandler(Event* e) override;
  virtual void unlockTweens();
  virtual void lockTweens();
  void setSaturation(double s);
  void addFrame(const std::string& textureName);

  LevelData levelData_;
  platform::ImagePtr frame_img_;
  platform::ImagePtr iconRef_;
  platform::SpritePtr copyContainer_;
  platform::ColorMatrixFilterPtr filter_;
  bool built_ = false;
};

}  // namespace orv
