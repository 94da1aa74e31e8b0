/*
 * Runs an endless on-off cycle out of one-shot timers: init arms the first, and changeState flips
 * the trap and arms the next. With a delay of 2 and a pause of 3 the trap goes on at 2 s, off at 5
 * s and on again at 8 s. The cycle runs even without an animation, and it ends when the timer
 * finds the tile gone or disposed.
 */
#include "engine/objects/traps/TrapInterval.h"

#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

TrapInterval::TrapInterval(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                           std::uint32_t delay, std::uint32_t pause, const std::string& type, bool autoUpdate_)
    : Tile(id, tileIndices, offsetY, layer, static_cast<double>(delay), type, autoUpdate_, true), pause_(pause) {}

TrapInterval::~TrapInterval() = default;

MovieClipExtendedPtr TrapInterval::addMovieClip2(std::vector<TexturePtr> textures, Point offset, unsigned fps,
                                                 const std::string&, const std::string&, unsigned) {
  trap_ = addMovieClip("", std::move(textures), offset, fps, "left", "top", 1, true, false, false);
  trap_->stop();
  return trap_;
}

void TrapInterval::init(Event* e) {
  Tile::init(e);
  arm(delay_ * 1000);
}

void TrapInterval::arm(double ms) {
  auto weak = weakSelf<IsoDisplayObject>(this);
  // A pause of 0 changes once per turn of the timers: a timer set while timers run waits for
  // the next turn.
  delaySetTimeout_ = setTimeout(
      [weak] {
        auto self = std::static_pointer_cast<TrapInterval>(weak.lock());
        if (self && !self->isDisposed()) self->changeState();
      },
      ms, this);
}

void TrapInterval::changeState() {
  if (isHidden_) {
    if (trap_) {
      // The animation doesn't loop, so it is set back to index 1, its second frame, each time the
      // trap goes on.
      trap_->setCurrentFrame(1);
      trap_->play();
    }
    isHidden_ = false;
  } else {
    if (trap_) trap_->stop();
    isHidden_ = true;
  }
  arm(static_cast<double>(pause_) * 1000);
}

void TrapInterval::stage_removedFromStageHandler(Event* e) {
  // Holds the tile until the base handler has returned.
  auto keep = sharedSelf(this);
  if (trap_) FrameClock::main().remove(trap_.get());
  Tile::stage_removedFromStageHandler(e);
}

}  // namespace orv
