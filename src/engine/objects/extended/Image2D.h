#pragma once
// A picture with an id, placed and scaled in design units with y pointing up, that can carry
// looping framework tweens of its own (content of tiles, planets and switch tiles).
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/clock/FrameClock.h"
#include "platform/display/Image.h"

namespace orv {

class Image2D : public platform::Image {
 public:
  Image2D(const std::string& id, platform::TexturePtr texture);
  ~Image2D() override;

  std::string id;

  // x, y and scale in design units (y up); hAlign "left"/"center"/"right", vAlign
  // "top"/"center"/"bottom" align the pivot.
  void setupObject(double x = 0, double y = 0, const std::string& hAlign = "center",
                   const std::string& vAlign = "center", double scale = 1, bool touchable = false);
  // A tween of all five properties to absolute targets (design units, degrees, seconds).
  // repeat is the number of runs, 0 without end; reverse plays every second run backwards.
  void addTween(double x, double y, double scale, double rotate, double alpha, double time, double delay = 0,
                const std::string& transition = "linear", bool reverse = false, unsigned repeat = 0);
  // Takes every framework tween of this image off the frame clock.
  void removeTween();

  const std::vector<platform::TweenPtr>& tweens() const { return tweens_; }

 private:
  void init();
  void cleanUp();

  unsigned scaleFactor_;
  std::vector<platform::TweenPtr> tweens_;
};

using Image2DPtr = std::shared_ptr<Image2D>;

}  // namespace orv
