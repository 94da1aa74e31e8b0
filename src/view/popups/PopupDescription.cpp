/*
 * Turns a list of captions into delayed calls on the main frame clock, all queued while the layout
 * is built, plus one last call that closes the popup. The calls hold weak pointers and their
 * handles are kept, so leaving the stage can cancel whatever is still waiting. One text field
 * serves every caption in turn.
 */
#include "view/popups/PopupDescription.h"

#include <cmath>

#include "consts/Constants.h"
#include "core/Globals.h"
#include "core/SoundController.h"
#include "platform/core/Numbers.h"
#include "platform/tween/Tweens.h"
#include "utils/Layout.h"

namespace orv {

using namespace platform;

PopupDescription::PopupDescription(std::vector<DescriptionData> descriptionData)
    : descriptionData_arr_(std::move(descriptionData)) {}

void PopupDescription::makeLayout() {
  // No dim layer and no taps: the player goes on playing under the captions.
  setAlpha(0);
  setTouchable(false);
  const double g = Globals::scaleFactor() > 0 ? Globals::scaleFactor() : 1;
  const double W = Globals::screenWidth() / g;

  strip_ = make<AbstractSprite>();
  auto dim = addImage("dim", 0, 0, "center", "top", 4);
  dim->setWidth(W);
  // Copies the scale that the new width produced, so the picture keeps its proportions.
  dim->setScaleY(dim->scaleX());
  strip_->addChild(dim);
  const double h = num::toInt32(dim->height());
  strip_->setY(alignBottom(0, h));
  addChild(strip_);

  // Sizes are rounded down to whole units: W = 480 gives a field floor(228.57) = 228 wide.
  copy_tfd_ = addTextField("", {.width = std::floor(W / 2.1),
                                .height = std::floor(h / 6),
                                .fontSize = 12,
                                .textHAlign = "center",
                                .textVAlign = "bottom",
                                .hAlign = "center",
                                .batchable = false});
  copy_tfd_->setY(alignBottom(16, copy_tfd_->height()));
  addChild(copy_tfd_);

  auto weak = weakSelf<AbstractSprite>(this);
  auto& clock = FrameClock::main();
  for (const DescriptionData& d : descriptionData_arr_) {
    // Each delay counts from this moment, not from the caption before. A strong pointer here would
    // let the waiting call keep a removed popup alive.
    delayCalls_arr_.push_back(clock.delayCall(
        [weak, copy = d.copy, sound = d.soundName, duration = d.duration] {
          if (auto p = std::static_pointer_cast<PopupDescription>(weak.lock()))
            p->addCopyAndSound(copy, sound, duration);
        },
        d.delay, this));
  }
  // The last caption decides, whatever the others' ends; an empty list closes at once.
  const double closeAt = descriptionData_arr_.empty()
                             ? 0
                             : double(descriptionData_arr_.back().delay) + double(descriptionData_arr_.back().duration);
  // Captions at delay 1 lasting 2 and at delay 4 lasting 3 give closeAt = 4 + 3 = 7.
  delayCalls_arr_.push_back(clock.delayCall(
      [weak] {
        if (auto p = std::static_pointer_cast<PopupDescription>(weak.lock())) p->close();
      },
      closeAt, this));
}

void PopupDescription::open() {
  PopupAbstract::open();
  // The fade waits 0.5 s and lasts 0.5 s, so a caption due in the first second shows only as far
  // as the whole popup has faded in.
  fadeIn();
}

void PopupDescription::addCopyAndSound(const std::string& copy, const std::string& soundName, double) {
  if (isDisposed() || !copy_tfd_) return;
  // A muted voice channel plays nothing; an unknown id is ignored.
  SoundController::voicesFX().play(soundName);
  copy_tfd_->setLeading(-12);
  copy_tfd_->setAlpha(0);
  // The text changes while the field is at zero alpha, so the old caption vanishes at once and the
  // new one fades in.
  copy_tfd_->setText(copy);
  tween::MotionOptions opt;
  opt.ease = "Linear.easeNone";
  tween::to(copy_tfd_, 0.5, {{"alpha", 1}}, opt);
}

// The fade's end calls PopupAbstract::close by its qualified name; a virtual call would come back
// here instead of finishing.
void PopupDescription::close() { fadeOutAndClose(); }

void PopupDescription::removeListeners() { PopupAbstract::removeListeners(); }

void PopupDescription::stage_removedFromStageHandler(Event* e) {
  // Nothing of this popup comes later: no caption, voice line or close.
  auto& clock = FrameClock::main();
  for (const auto& call : delayCalls_arr_) clock.remove(call.get());
  delayCalls_arr_.clear();
  clock.removeDelayedCallsOf(this);
  tween::killTweensOf(this);
  // The caption field is a tween target of its own, so killing the popup's tweens does not cover
  // it.
  if (copy_tfd_) tween::killTweensOf(copy_tfd_.get());
  PopupAbstract::stage_removedFromStageHandler(e);
}

}  // namespace orv
