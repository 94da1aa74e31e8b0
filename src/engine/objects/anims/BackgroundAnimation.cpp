#include "engine/objects/anims/BackgroundAnimation.h"

#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/core/Numbers.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

// The base class gets a delay of 0, which makes the first wait zero; the given delay is kept apart
// as whole seconds in restartDelay_.
BackgroundAnimation::BackgroundAnimation(const std::string& id, Point tileIndices, int offsetZ,
                                         const IsoLayerPtr& layer, std::vector<Point> positionsArr, double delay,
                                         const std::string& type, bool autoUpdate_, bool visible)
    : IsoDisplayObject(id, tileIndices, offsetZ, layer, 0, type, autoUpdate_, visible),
      positions_arr_(std::move(positionsArr)),
      restartDelay_(num::toUint32(delay)) {}

BackgroundAnimation::~BackgroundAnimation() = default;

void BackgroundAnimation::addSnakeContent(const std::string& prefix, Point offset, unsigned fps) {
  bkgnAnim_mc_ = addMovieClipFromPrefix("", prefix, offset, fps, "left", "top", 1, false, false);
  bkgnAnim_mc_->play();
  bkgnAnim_mc_->addEventListener(
      Event::COMPLETE, [this](Event&) { animComplete(); }, this);
  addChild(bkgnAnim_mc_);
}

void BackgroundAnimation::init(Event* e) {
  IsoDisplayObject::init(e);
  // The first run comes at once; later ones after the restart delay.
  wait(delay_);
  delay_ = restartDelay_;
}

void BackgroundAnimation::wait(double seconds) {
  // One cycle at a time: a run that ended before the decoration came onto the stage must not
  // start a second one beside the first.
  clearTimeout(delaySetTimeout_);
  auto weak = weakSelf<IsoDisplayObject>(this);
  delaySetTimeout_ = setTimeout(
      [weak] {
        auto self = std::static_pointer_cast<BackgroundAnimation>(weak.lock());
        if (self && !self->isDisposed()) self->playAtNewPlace();
      },
      seconds * 1000, this);
}

void BackgroundAnimation::playAtNewPlace() {
  // This timer has fired, so its id is forgotten.
  delaySetTimeout_ = 0;
  // Without places the decoration replays where it stands.
  if (!positions_arr_.empty()) {
    positionInArr_ = drawOtherIndex(positions_arr_.size(), positionInArr_, random_);
    const Point& p = positions_arr_[positionInArr_];
    // Places are scaled from design units to display units: with a scale factor of 2, an x of 120
    // becomes 240.
    setX(p.x * scaleFactor_);
    setY(p.y * scaleFactor_);
  }
  if (bkgnAnim_mc_) {
    // The clip does not loop and stands at its end after a run, so it is rewound before playing.
    bkgnAnim_mc_->setCurrentFrame(0);
    bkgnAnim_mc_->play();
  }
}

void BackgroundAnimation::animComplete() {
  if (isDisposed()) return;
  wait(restartDelay_);
}

void BackgroundAnimation::stage_removedFromStageHandler(Event* e) {
  auto keep = sharedSelf(this);
  if (bkgnAnim_mc_) FrameClock::main().remove(bkgnAnim_mc_.get());
  IsoDisplayObject::stage_removedFromStageHandler(e);
}

}  // namespace orv
