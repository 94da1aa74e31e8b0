#pragma once
// Shown over the loading popup when a chapter's level file cannot be read or built: a short
// message and a MENU button that raises "popup click menu" (bubbling), on which the shell shows
// the chapter menu. Without it the player would wait on the loading popup for ever.
#include <memory>

#include "GameFwd.h"
#include "platform/display/TextField.h"
#include "view/misc/AbstractSprite.h"
#include "view/misc/controls/AbstractButton.h"

namespace orv {

class LoadFailurePanel : public AbstractSprite {
 public:
  static constexpr const char* CLICK_MENU = "popup click menu";
  static constexpr const char* MESSAGE = "This chapter could not be loaded.";

  LoadFailurePanel();

  const platform::TextFieldPtr& message() const { return message_tfd_; }
  const controls::AbstractButtonPtr& menuButton() const { return menu_btn_; }

 protected:
  void init(Event* e = nullptr) override;

 private:
  void menuClick(Event& e);

  platform::TextFieldPtr message_tfd_;
  controls::AbstractButtonPtr menu_btn_;
  platform::ListenerId menuListener_ = 0;
};

}  // namespace orv
