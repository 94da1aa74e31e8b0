#pragma once
// The settings popup of the chapter menu: five toggle rows (voice, sound, music, free camera,
// particles) that write the settings at once, BACK, and the credits column on the left.
#include <functional>
#include <memory>
#include <string>

#include "GameFwd.h"
#include "view/misc/controls/AbstractButton.h"
#include "view/misc/controls/Switch.h"
#include "view/popups/PopupAbstract.h"

namespace orv {

class PopupSettings : public PopupAbstract {
 public:
  static constexpr const char* CLICK_RESTART = "popup click restart";
  static constexpr const char* CLICK_LEVEL = "popup click level";

  PopupSettings();

  const AbstractSpritePtr& rightSide() const { return rightSide_spr_; }
  const AbstractSpritePtr& leftSide() const { return leftSide_spr_; }
  const controls::AbstractButtonPtr& backButton() const { return back_btn_; }

 protected:
  void makeLayout() override;
  void removeListeners() override;
  virtual void addRightSideOfContent();
  // One settings row at design height `y`: label, toggle and marker; `onChange` gets the state.
  virtual controls::SwitchPtr addSwitch(double y, bool checked, std::function<void(bool)> onChange,
                                        const std::string& label);
  virtual void addLeftSideOfContent();

  // A text button of the right column and its marker.
  controls::AbstractButtonPtr addTextButton(const std::string& copy, const TextButtonLayout& layout) {
    return addTextButtonTo(*rightSide_spr_, copy, layout);
  }
  // The "menu_pointer" marker, centred at design point (x, y) of the right column.
  void addMarker(double x, double y);
  // Listens to a button's click with a handler of this popup; released by releaseButton.
  template <class P>
  void listenToClick(const controls::AbstractButtonPtr& btn, platform::ListenerId& id, void (P::*handler)(Event&)) {
    if (!btn || id) return;
    P* popup = static_cast<P*>(this);
    id = btn->addEventListener(
        controls::AbstractButton::CLICK, [popup, handler](Event& e) { (popup->*handler)(e); }, this);
  }
  static void releaseButton(const controls::AbstractButtonPtr& btn, platform::ListenerId& id);

  // The voice, sound, music and free camera rows, which the pause popup shows too.
  void addSoundAndCameraSwitches();
  // BACK (and the pause popup's CONTINUE): click sound, listeners released, "popup back click",
  // close.
  void backClick(Event& e);
  // A button's tap that leaves the popup: click sound, listeners released, `type` raised, close.
  void clickAndClose(Event& e, const char* type, bool bubbles);

  controls::AbstractButtonPtr back_btn_;
  AbstractSpritePtr rightSide_spr_, leftSide_spr_;
  platform::ListenerId backListener_ = 0;
};

}  // namespace orv
