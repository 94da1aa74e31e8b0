#include "view/misc/MovieClipExtended.h"

#include "platform/clock/FrameClock.h"

namespace orv {

using namespace platform;

MovieClipExtended::MovieClipExtended(std::vector<TexturePtr> textures, double fps)
    : MovieClip(textures, fps), frameScripts(textures.size(), [](unsigned) {}) {
  removedListener_ = addEventListener(Event::REMOVED_FROM_STAGE, [this](Event&) { onRemovedFromStage(); });
}

MovieClipExtendedPtr MovieClipExtended::create(std::vector<TexturePtr> textures, double fps) {
  return std::make_shared<MovieClipExtended>(std::move(textures), fps);
}

void MovieClipExtended::addFrameScript(std::initializer_list<std::pair<unsigned, FrameScript>> pairs) {
  for (auto& [frame, fn] : pairs) addFrameScript(frame, fn);
}

void MovieClipExtended::addFrameScript(unsigned frame, FrameScript fn) {
  if (frame >= frameScripts.size()) return;
  frameScripts[frame] = fn ? std::move(fn) : FrameScript([](unsigned) {});
}

void MovieClipExtended::removeFrameScript(int frame) {
  if (frame == -1) {
    for (auto& f : frameScripts) f = [](unsigned) {};
  } else if (frame >= 0 && static_cast<std::size_t>(frame) < frameScripts.size()) {
    frameScripts[static_cast<std::size_t>(frame)] = [](unsigned) {};
  }
}

void MovieClipExtended::advanceTime(double passedTime) {
  // Keep ourselves alive: a script may remove this animation from its last owner.
  auto keep = std::static_pointer_cast<MovieClipExtended>(shared_from_this());
  int frame = currentFrame();
  if (frame >= 0 && static_cast<std::size_t>(frame) < frameScripts.size()) {
    auto fn = frameScripts[static_cast<std::size_t>(frame)];
    fn(static_cast<unsigned>(frame));
  }
  if (isDisposed()) return;
  MovieClip::advanceTime(passedTime);
}

void MovieClipExtended::onRemovedFromStage() {
  FrameClock::main().remove(this);
  if (removedListener_) removeEventListener(Event::REMOVED_FROM_STAGE, removedListener_);
  removedListener_ = 0;
  dispose();
}

}  // namespace orv
