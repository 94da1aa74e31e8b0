/*
 * Carries a floor switch from the hero's step reports to the toggle and its effects. recive
 * filters messages by layer and tile and sets timers that open or close the button. A tap ending
 * on the open button leads to changeState, which flips the flag, sends the messages, swaps the
 * pictures and may schedule its own reversal. Timer callbacks hold weak references and check for
 * disposal, because the switch can be gone before they fire.
 */
#include "engine/objects/switches/Switch.h"

#include <algorithm>

#include "core/SoundController.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/IsoLayer.h"
#include "platform/clock/FrameClock.h"
#include "platform/display/Touch.h"
#include "platform/tween/Tweens.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

namespace {

constexpr const char* LINEAR = "Linear.easeNone";

// autoAlpha drives visibility along with alpha, so pictures that start out invisible need no
// separate setVisible call before they fade in.
void fade(const DisplayObjectPtr& target, double alpha, double seconds, double delay = 0) {
  tween::MotionOptions opt;
  opt.ease = LINEAR;
  opt.delay = delay;
  tween::to(target, seconds, {{"autoAlpha", alpha}}, opt);
}

}  // namespace

Switch::Switch(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer, bool checked,
               bool checkboxMode, bool oneState, double delay, unsigned autoBackTime, const std::string& type,
               bool autoUpdate_, bool visible, std::optional<std::string> heroState, bool muteUniversalSound)
    : Tile(id, tileIndices, offsetY, layer, delay, type, autoUpdate_, visible),
      oneState_(oneState),
      checked_(checked),
      checkboxMode_(checkboxMode),
      // Whole seconds to milliseconds; a value past the unsigned range stays at its largest.
      autoBackTime_(autoBackTime > 4294967u ? 4294967295u : autoBackTime * 1000u),
      heroState_(std::move(heroState)),
      muteUniversalSound_(muteUniversalSound) {
  // Both sprites are made here rather than in init, so addContentToTooltip has a parent for its
  // pictures even before init has run.
  tooltipContainer_ = make<Sprite>();
  tooltipContent_ = make<Sprite>();
  tooltipContent_->setAlpha(0);
  tooltipContent_->setVisible(false);
}

Switch::~Switch() = default;

void Switch::init(Event* e) {
  Tile::init(e);
  tooltipContainer_->setPosition(15.0 * scaleFactor_, -58.0 * scaleFactor_);
  tooltipContainer_->setTouchable(true);
  tooltipContainer_->setVisible(false);
  addChild(tooltipContainer_);

  // The button opens (forward run) and closes (the same frames backwards).
  std::vector<TexturePtr> frames = assets() ? assets()->getTextures("actionBtnAnim") : std::vector<TexturePtr>{};
  tooltipOpenFrames_ = static_cast<int>(frames.size());
  std::vector<TexturePtr> both = frames;
  // With 5 opening frames the clip holds 10: frames 0 to 4 open and 5 to 9 close. Frames 4 and 5
  // show the same picture, so closing starts without a jump.
  both.insert(both.end(), frames.rbegin(), frames.rend());
  // The button's picture takes the touches: the container has no area of its own.
  tooltipBkgn_mc_ = addMovieClip("", std::move(both), Point(0, 0), 12, "center", "bottom", 1, false, false, true);
  if (tooltipOpenFrames_ > 0) {
    // The clip keeps these scripts, so a strong pointer to itself inside them would be a cycle and
    // the clip would never be freed.
    std::weak_ptr<MovieClipExtended> weakMc = tooltipBkgn_mc_;
    std::weak_ptr<Sprite> weakCont = tooltipContainer_;
    // Open: rests on the last forward frame. Closed: back to the start, and out of sight.
    tooltipBkgn_mc_->addFrameScript(static_cast<unsigned>(tooltipOpenFrames_ - 1), [weakMc](unsigned) {
      if (auto mc = weakMc.lock()) mc->pause();
    });
    tooltipBkgn_mc_->addFrameScript(static_cast<unsigned>(2 * tooltipOpenFrames_ - 1), [weakMc, weakCont](unsigned) {
      if (auto mc = weakMc.lock()) mc->stop();
      if (auto cont = weakCont.lock()) cont->setVisible(false);
    });
  }
  tooltipBkgn_mc_->stop();
  tooltipContainer_->addChild(tooltipBkgn_mc_);
  tooltipContainer_->addChild(tooltipContent_);

  // An unchecked switch already looks right, since its off picture is added visible and its on
  // picture hidden. A checked one needs the swap, and only pictures added by now take part in it.
  if (checked_) quiteChangeState();
}

void Switch::addContentToTooltip(const std::string& textureName, Point offset, const std::string& hAlign,
                                 const std::string& vAlign, unsigned scale) {
  auto img = addImageAsContent(textureName, offset, hAlign, vAlign, scale, false);
  tooltipContent_->addChild(img);
}

void Switch::addContentWithState(const std::string& state, const std::string& textureName, Point offset,
                                 const std::string& hAlign, const std::string& vAlign, unsigned scale) {
  auto img = addImage(textureName, 0, 0, hAlign, vAlign, scale);
  // Offsets point up while y grows downwards, hence the minus: offset (5, 10) at a scale factor of
  // 2 lands at (10, -20).
  img->setPosition(offset.x * scaleFactor_, offset.y * -static_cast<double>(scaleFactor_));
  addChild(img);
  if (state == STATE_ON) {
    img->setAlpha(0);
    img->setVisible(false);
    contentStateOn_ = img;
  } else if (state == STATE_OFF) {
    contentStateOff_ = img;
  } else if (state == STATE_INACTIVE) {
    contentStateInactive_ = img;
  }
}

// Looks at the first touch alone: if that finger is still down, another one lifting counts for
// nothing. With singleTouchOnly, a second finger rejects the event altogether.
std::optional<Touch> Switch::endedTouchOnButton(TouchEvent& e, bool singleTouchOnly) const {
  const auto& touches = e.allTouches();
  if (touches.empty() || (singleTouchOnly && touches.size() > 1)) return std::nullopt;
  const Touch& t = touches.front();
  if (t.phase != TouchPhase::Ended) return std::nullopt;
  // Lifted over the button, not somewhere the finger slid to.
  const Point local = t.getLocation(tooltipContainer_.get());
  if (!tooltipContainer_->hitTest(local)) return std::nullopt;
  return t;
}

void Switch::tooltipContainer_touchHandler(TouchEvent& e) {
  // changeState sends messages whose receivers may let go of this switch, so the handler holds a
  // reference until it returns.
  auto keep = sharedSelf(this);
  if (endedTouchOnButton(e, true)) changeState();
}

void Switch::tooltipShow() {
  auto keep = sharedSelf(this);
  if (isDisposed()) return;
  tween::killTweensOf(tooltipContent_);
  // The half second of delay gives the button time to open before its content appears.
  fade(tooltipContent_, 1, 0.25, 0.5);
  // Going back to frame 0 also abandons a closing run still under way, whose last frame would hide
  // the container again.
  tooltipBkgn_mc_->setCurrentFrame(0);
  tooltipBkgn_mc_->play();
  // A second standing report can bring control here with the button already open; without this
  // test one tap would then toggle twice.
  if (!tooltipTouchListener_) {
    tooltipTouchListener_ = tooltipContainer_->addEventListener(
        Event::TOUCH,
        [this](Event& ev) {
          if (auto* te = dynamic_cast<TouchEvent*>(&ev)) tooltipContainer_touchHandler(*te);
        },
        this);
  }
  tooltipContainer_->setVisible(true);
}

void Switch::tooltipHide() {
  auto keep = sharedSelf(this);
  if (tooltipBkgn_mc_) {
    if (tooltipOpenFrames_ > 0) {
      tooltipBkgn_mc_->setCurrentFrame(tooltipOpenFrames_);
      tooltipBkgn_mc_->play();
    } else {
      // No frames to close with: the button simply goes.
      tooltipContainer_->setVisible(false);
    }
  }
  // The listener goes at once, not when the closing run ends, so a button that is still folding up
  // takes no taps. The zeroed id also makes isTooltipOpen false.
  if (tooltipTouchListener_) tooltipContainer_->removeEventListener(Event::TOUCH, tooltipTouchListener_);
  tooltipTouchListener_ = 0;
  tween::killTweensOf(tooltipContent_);
  fade(tooltipContent_, 0, 0.25);
}

void Switch::removeStateContent(const DisplayObjectPtr& content) {
  if (!content) return;
  tween::killTweensOf(content);
  fade(content, 0, 0.05);
}

void Switch::addStateData(const DisplayObjectPtr& content) {
  // Without a picture for the state there is no sound either, as the sound is played at the end of
  // this method.
  if (!content) return;
  tween::killTweensOf(content);
  fade(content, 1, 0.5);
  // The rune then breathes, a tween of its own beside the fade in.
  tween::MotionOptions pulse;
  pulse.ease = LINEAR;
  pulse.delay = 0.5;
  // The pulse never ends by itself. removeStateContent and the removal from the stage have to kill
  // it.
  pulse.repeat = -1;
  pulse.yoyo = true;
  pulse.overwrite = false;
  tween::to(content, 2, {{"alpha", 0.85}}, pulse);
  if (!muteUniversalSound_) SoundController::soundsFX().play("sUniversalSwitch");
}

// Sends no messages, but addStateData still plays the switch sound unless it is muted.
void Switch::quiteChangeState() {
  removeStateContent(checked_ ? contentStateOff_ : contentStateOn_);
  addStateData(checked_ ? contentStateOn_ : contentStateOff_);
}

void Switch::cancelTooltipOpening() {
  clearTimeout(tooltipTimeout_);
  tooltipTimeout_ = 0;
}

void Switch::changeState() {
  auto keep = sharedSelf(this);
  if (isDisposed()) return;
  // Flipped before anything is sent, so the messages and the picture choice below all use the new
  // value.
  checked_ = !checked_;

  Message told = fromMe();
  told.set(msgkey::checked, checked_);
  told.set(msgkey::order, CHANGE_STATE);
  notifyAllMyListeners(told);

  Message hero = fromMe();
  if (heroState_)
    hero.set(msgkey::heroState, *heroState_);
  else
    hero.setNull(msgkey::heroState);
  send(hero);

  removeStateContent(checked_ ? contentStateOff_ : contentStateOn_);
  addStateData(checked_ ? contentStateOn_ : contentStateOff_);

  if (cameraData_) {
    Message camera = fromMe();
    camera.set(msgkey::state, CAMERA_ACTION);
    camera.set(msgkey::order, CAMERA_MOVE_AND_BACK);
    send(camera);
  }
  // A single-use switch closes its button and sends its listener removal after the toggle has been
  // announced. Otherwise the button stays open for another tap.
  if (oneState_) {
    cancelTooltipOpening();
    tooltipHide();
    sendRemoveListener();
  }
  // Any toggle, by hand or by the fall-back itself, replaces a pending fall-back.
  clearTimeout(autoBackTimeTimeout_);
  autoBackTimeTimeout_ = 0;
  // Only the checked state falls back. With 3 seconds set, a tap checks the switch and 3000 ms
  // later changeState runs again; that run unchecks it and sets no further timer. The disposal
  // test is repeated because the messages above may have ended the switch.
  if (checked_ && autoBackTime_ != 0 && !isDisposed()) {
    std::weak_ptr<Switch> weak = keep;
    autoBackTimeTimeout_ = setTimeout(
        [weak] {
          if (auto self = weak.lock(); self && !self->isDisposed()) self->changeState();
        },
        autoBackTime_, this);
  }
}

bool Switch::senderOnMyLayer(const Message& msg) const {
  auto sender = msg.getObject(msgkey::sender);
  auto mine = layer();
  // A missing sender or a switch without a layer gives false, so two absent layers never count as
  // a match.
  return sender && mine && sender->layer() == mine;
}

std::optional<std::string> Switch::heroReportHere(const Message& msg) const {
  auto hero = msg.getObjectAs<Hero>(msgkey::sender);
  if (!hero) return std::nullopt;
  auto place = msg.getPoint(msgkey::place);
  if (!place || *place != tileIndices_) return std::nullopt;
  // An empty text means the hero is here but gave no state, which callers must tell apart from
  // nothing, meaning no report for this tile.
  return msg.getString(msgkey::state).value_or("");
}

void Switch::recive(Message& msg) {
  auto keep = sharedSelf(this);
  Tile::recive(msg);
  if (isDisposed()) return;
  if (!senderOnMyLayer(msg) || msg.isString(msgkey::order, REMOVE_LISTENER)) return;

  if (auto state = heroReportHere(msg)) {
    std::weak_ptr<Switch> weak = keep;
    if (*state == WalkableObject::STANDING) {
      // A repeated standing report restarts the 150 ms wait instead of leaving two openings
      // pending.
      cancelTooltipOpening();
      tooltipTimeout_ = setTimeout(
          [weak] {
            if (auto self = weak.lock(); self && !self->isDisposed()) self->tooltipShow();
          },
          TOOLTIP_OPEN_DELAY_MS, this);
    } else if (*state == WalkableObject::WALKING) {
      // Also cancels an opening due later, so a hero who only walks over never sees the button.
      delaySetTimeout_ = setTimeout(
          [weak] {
            auto self = weak.lock();
            if (!self || self->isDisposed()) return;
            // If standing is reported at 0 ms and walking at 40 ms, this runs at 140 ms and
            // cancels the opening due at 150 ms.
            self->cancelTooltipOpening();
            self->tooltipHide();
          },
          TOOLTIP_CLOSE_DELAY_MS, this);
    }
    return;
  }
  // Reached by senders other than a hero on this tile. Their checked value shows or hides the
  // whole switch and leaves its own checked_ as it was.
  if (auto checked = msg.getBool(msgkey::checked)) autoAlpha(*checked ? 1 : 0, 1);
}

void Switch::stage_removedFromStageHandler(Event* e) {
  auto keep = sharedSelf(this);
  // The clip exists only after init, hence the test; the tooltip sprites date from the constructor
  // and need none.
  if (tooltipBkgn_mc_) FrameClock::main().remove(tooltipBkgn_mc_.get());
  cancelTooltipOpening();
  clearTimeout(autoBackTimeTimeout_);
  autoBackTimeTimeout_ = 0;
  if (contentStateOn_) tween::killTweensOf(contentStateOn_);
  if (contentStateOff_) tween::killTweensOf(contentStateOff_);
  if (contentStateInactive_) tween::killTweensOf(contentStateInactive_);
  tween::killTweensOf(tooltipContent_);
  Tile::stage_removedFromStageHandler(e);
}

}  // namespace orv
