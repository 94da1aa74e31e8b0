#pragma once
// The loading popup of a chapter: opaque, the chapter card with a turning spinner while the
// chapter loads; then the icon and a pulsing START fade in (showStartButton), and from
// touchActive on the first tap that ends anywhere on it closes it. The popup is one touch
// target: none of its parts reacts to touches of its own.
#include "GameFwd.h"
#include "view/popups/PopupPause.h"

namespace orv {

class PopupLoading : public PopupPause {
 public:
  explicit PopupLoading(LevelData levelData);

  void showStartButton();
  void touchActive();
  bool isTouchActive() const { return touchListener_ != 0; }

  const platform::ImagePtr& spinner() const { return spinner_; }

  // Any hit inside the popup is a hit on the popup itself.
  platform::DisplayObjectPtr hitTest(const Point& localPoint) override;

 protected:
  void makeLayout() override;
  void addLeftSideOfContent() override;
  void addRightSideOfContent() override {}
  void removeListeners() override;
  void stage_removedFromStageHandler(Event* e) override;

 private:
  void stopSpinner();

  platform::ImagePtr spinner_;
  platform::ListenerId touchListener_ = 0, spinListener_ = 0;
};

}  // namespace orv
