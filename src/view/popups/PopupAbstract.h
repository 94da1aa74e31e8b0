#pragma once
// Base of every popup: a full-screen dim layer under the popup's content, built when the popup
// comes onto the stage. `close` raises "popup back closed" (bubbling) once and disposes the
// popup; a popup that its opener removed already, or that closed before, ignores it.
#include "GameFwd.h"
#include "platform/display/Quad.h"
#include "view/misc/AbstractSprite.h"

namespace orv {

class PopupAbstract : public AbstractSprite {
 public:
  static constexpr const char* BACK = "popup back click";
  static constexpr const char* OPEN = "popup back open";
  static constexpr const char* CLOSE = "popup back closed";

  // Runs at the end of the set-up; empty here.
  virtual void open() {}
  virtual void close();
  // A linear framework tween of the dim layer's alpha.
  void changeBkgnAlpha(double value, double time);

  const platform::QuadPtr& bkgn() const { return bkgn_; }
  // True once close has begun (or the popup was cleaned up without it).
  bool isClosed() const { return closed_; }

 protected:
  void init(Event* e = nullptr) override;
  virtual void makeLayout();
  // Nothing in the game calls this: the shell hands the back key to the popups' owners.
  virtual void addNativeAppListeners();
  virtual void nativeApp_KeyDownHandler(Event& e);
  virtual void removeListeners();
  void stage_removedFromStageHandler(Event* e) override;

  platform::QuadPtr bkgn_;
  bool closed_ = false;

 private:
  platform::ListenerId keyListener_ = 0;
};

}  // namespace orv
