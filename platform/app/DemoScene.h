#pragma once
// A framework demo scene shown by the executable until the game's shell replaces it: quads,
// a turning quad, alpha, a tinted and a greyscale subtree, a clipped sprite and images.
#include "platform/display/Sprite.h"

namespace orv::platform {

class DemoScene : public Sprite {
 public:
  DemoScene(double width, double height);
};

}  // namespace orv::platform
