#pragma once
// A frame animation with one script per frame. The script of the frame shown runs on every tick
// of the frame clock before the animation advances, also while paused or stopped.
#include <functional>
#include <vector>

#include "GameFwd.h"
#include "platform/display/MovieClip.h"

namespace orv {

class MovieClipExtended : public platform::MovieClip {
 public:
  using FrameScript = std::function<void(unsigned)>;

  explicit MovieClipExtended(std::vector<platform::TexturePtr> textures, double fps = 12);
  // Listens for leaving the stage; call once the object is owned by a shared_ptr.
  static MovieClipExtendedPtr create(std::vector<platform::TexturePtr> textures, double fps = 12);

  // Pairs of frame index and callback; indices outside the frames are ignored.
  void addFrameScript(std::initializer_list<std::pair<unsigned, FrameScript>> pairs);
  void addFrameScript(unsigned frame, FrameScript fn);
  // -1: every frame back to the no-op.
  void removeFrameScript(int frame = -1);

  void advanceTime(double passedTime) override;

 private:
  // One script per frame, each a no-op until given. Made on the first script given: most
  // animations (a tile's walk dot among them) never get one.
  std::vector<FrameScript> frameScripts_;
  void onRemovedFromStage();
};

}  // namespace orv
