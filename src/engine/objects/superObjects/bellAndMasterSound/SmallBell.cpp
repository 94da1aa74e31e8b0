/*
 * Lets the player ring a bell by tapping, under the control of a SoundMaster. Its RESET messages
 * switch active_ and the rune shown, and its COMPLETE message retires the bell for good through
 * dead_. A tap accepted by onTouch sets ringing_, which blocks further taps until the animation's
 * COMPLETE event clears it; here the inherited flag thus also marks a running animation.
 */
#include "engine/objects/superObjects/bellAndMasterSound/SmallBell.h"

#include "core/SoundController.h"
#include "engine/objects/superObjects/bellAndMasterSound/SoundMaster.h"
#include "platform/clock/FrameClock.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

// The rune container is made here rather than in init, so addRune can fill it before the set-up.
SmallBell::SmallBell(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer, bool oneState,
                     double, const std::string& type, bool)
    : Bell(id, tileIndices, offsetY, layer, oneState, 0, type, false), runesContainer_(make<Sprite>()) {}

MovieClipExtendedPtr SmallBell::addBellContent(const std::string& prefix, Point offset, unsigned fps) {
  auto mc = Bell::addBellContent(prefix, offset, fps);
  mc->setTouchable(true);
  mc->addEventListener(
      Event::COMPLETE, [this](Event&) { ringing_ = false; }, this);
  if (!hasEventListener(Event::TOUCH))  // one for all the bell's contents
    addEventListener(Event::TOUCH, [this](Event& e) {
      if (auto* te = dynamic_cast<TouchEvent*>(&e)) onTouch(*te);
    });
  return mc;
}

// The inactive rune is shown at once, matching the initial active_ of false; the active one waits
// for setActive. A picture with another id is returned but not kept in a member.
ImagePtr SmallBell::addRune(const std::string& id, const std::string& textureName, Point position) {
  auto img = addImage(textureName, position.x, position.y, "left", "top", 1);
  if (id == RUNE_ACTIVE) {
    runeActive_ = img;
  } else if (id == RUNE_INACTIVE) {
    runeInactive_ = img;
    runesContainer_->removeChildren();
    runesContainer_->addChild(img);
  }
  return img;
}

void SmallBell::init(Event* e) {
  Bell::init(e);
  setTouchable(true);
  addChild(runesContainer_);
}

// Empty, so the inherited handling does not run; taps arrive through the TOUCH listener and
// onTouch.
void SmallBell::touchHandler(TouchEvent&) {}

void SmallBell::onTouch(TouchEvent& e) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  const auto& touches = e.allTouches();
  // Only the release of a single finger counts, so one tap gives one ring.
  if (touches.size() != 1 || touches.front().phase != TouchPhase::Ended) return;
  if (!active_ || ringing_ || !bell_mc_) return;
  if (hasCustomSound_) SoundController::soundsFX().play(soundCustom_);
  // Starts at frame 1, or at 0 when that is the sole frame, which keeps the index in range.
  bell_mc_->setCurrentFrame(bell_mc_->numFrames() > 1 ? 1 : 0);
  bell_mc_->play();
  FrameClock::main().add(bell_mc_);
  ringing_ = true;
  Message m;
  m.setObject(msgkey::sender, keep);
  m.set(msgkey::state, RINGING);
  notifyAllMyListeners(m);
}

void SmallBell::setActive(bool v) {
  active_ = v;
  runesContainer_->removeChildren();
  if (const auto& rune = v ? runeActive_ : runeInactive_) runesContainer_->addChild(rune);
}

void SmallBell::recive(Message& msg) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  Bell::recive(msg);
  if (msg.isString(msgkey::order, REMOVE_LISTENER) || !msg.getObjectAs<SoundMaster>(msgkey::sender)) return;
  // COMPLETE comes under the state key but RESET under the order key, with ON or another value as
  // its state. Once dead_ is set, a later RESET with ON leaves the bell inactive.
  if (msg.isString(msgkey::state, SoundMaster::COMPLETE)) {
    setActive(false);
    dead_ = true;
    runesContainer_->setVisible(false);
  } else if (msg.isString(msgkey::order, SoundMaster::RESET)) {
    setActive(msg.isString(msgkey::state, SoundMaster::ON) && !dead_);
  }
}

}  // namespace orv
