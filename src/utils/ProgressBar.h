#pragma once
// The start-up progress bar: an invisible background of the full size (it gives the bar its width
// from the start) and a bar that grows to the right from (4, 4) with the ratio.
#include <memory>

#include "GameFwd.h"
#include "platform/display/Quad.h"
#include "view/misc/AbstractSprite.h"

namespace orv {

class ProgressBar : public AbstractSprite {
 public:
  // Builds the bar at once; width and height in Root units.
  static ProgressBarPtr create(int width, int height);
  ProgressBar(int width, int height);

  double ratio() const;
  // Clamped to 0..1.
  void setRatio(double v);

  platform::ImagePtr mBackground;
  platform::QuadPtr mBar;

 private:
  void build();
  int w_, h_;
};

}  // namespace orv
