#pragma once
// The touch button of the menu cards and popups: shrinks while pressed and, on release, raises
// a bubbling "abstract button click" with its data. Releases within 500 ms of coming onto the
// stage are ignored (the button then stays shrunk until a later release).
#include <any>
#include <string>

#include "GameFwd.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "view/misc/AbstractSprite.h"

namespace orv::controls {

class AbstractButton : public AbstractSprite {
 public:
  static constexpr const char* CLICK = "abstract button click";

  explicit AbstractButton(std::string imageActive = "", std::string imageNonActive = "",
                          platform::TextFieldPtr copyTfd = nullptr);

  void deactive();
  void active();
  bool isActive() const { return isActive_; }
  void setIsActive(bool v) { isActive_ = v; }

 protected:
  void init(Event* e = nullptr) override;
  void stage_removedFromStageHandler(Event* e) override;
  virtual void makeLayout();
  virtual void touchHandler(platform::Event& e);
  virtual void click();
  void listenToTouches();
  void stopListeningToTouches();

  // Sent as the click's data; a subclass sets it (a menu card its chapter record).
  std::any data_;
  platform::ImagePtr buttonImg_;
  std::string imageActive_, imageNonActive_;
  platform::TextFieldPtr copy_tfd_;
  std::int32_t lastClickTime_ = 0;
  double scaleOver_ = 0.95, scaleOut_ = 1, activeAlpha_ = 1, deactiveAlpha_ = 0.5;
  bool isActive_ = true;

 private:
  platform::ListenerId touchListener_ = 0;
};

}  // namespace orv::controls
