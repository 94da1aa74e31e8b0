/*
 * Keeps a table of callbacks indexed by frame and calls the current frame's entry ahead of the
 * base class's time step. Scripts run inside advanceTime, so one may change the table or dispose
 * the clip in the middle of a tick. Leaving the stage takes the clip off the main frame clock and
 * disposes it.
 */
#include "view/misc/MovieClipExtended.h"

#include "platform/clock/FrameClock.h"

namespace orv {

using namespace platform;

MovieClipExtended::MovieClipExtended(std::vector<TexturePtr> textures, double fps)
    : MovieClip(std::move(textures), fps) {
  addEventListener(Event::REMOVED_FROM_STAGE, [this](Event&) { onRemovedFromStage(); });
}

MovieClipExtendedPtr MovieClipExtended::create(std::vector<TexturePtr> textures, double fps) {
  return make<MovieClipExtended>(std::move(textures), fps);
}

void MovieClipExtended::addFrameScript(std::initializer_list<std::pair<unsigned, FrameScript>> pairs) {
  for (auto& [frame, fn] : pairs) addFrameScript(frame, fn);
}

void MovieClipExtended::addFrameScript(unsigned frame, FrameScript fn) {
  if (frame >= static_cast<unsigned>(numFrames())) return;
  if (frameScripts_.empty()) {
    // With no table yet, an empty function has nothing to clear, so none is allocated. Once the
    // table exists, an empty function clears its slot.
    if (!fn) return;
    frameScripts_.resize(static_cast<std::size_t>(numFrames()));
  }
  frameScripts_[frame] = std::move(fn);
}

void MovieClipExtended::removeFrameScript(int frame) {
  if (frame == -1) {
    // Empties the slots but keeps the table's size.
    for (auto& f : frameScripts_) f = nullptr;
  } else if (frame >= 0 && static_cast<std::size_t>(frame) < frameScripts_.size()) {
    frameScripts_[static_cast<std::size_t>(frame)] = nullptr;
  }
}

void MovieClipExtended::advanceTime(double passedTime) {
  // Keep ourselves alive: a script may remove this animation from its last owner.
  auto keep = sharedSelf(this);
  int frame = currentFrame();
  if (frame >= 0 && static_cast<std::size_t>(frame) < frameScripts_.size()) {
    // A copy: the script may replace itself.
    if (auto fn = frameScripts_[static_cast<std::size_t>(frame)]) fn(static_cast<unsigned>(frame));
  }
  // The script just run may have disposed the clip, which must then not advance.
  if (isDisposed()) return;
  MovieClip::advanceTime(passedTime);
}

void MovieClipExtended::onRemovedFromStage() {
  FrameClock::main().remove(this);
  dispose();  // its listeners too
}

}  // namespace orv
