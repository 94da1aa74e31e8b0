/*
 * Places, scales and tweens a picture given in design units, multiplying by an asset scale factor
 * read once at construction and negating y. Tweens run on the shared frame clock while their
 * handles are kept in tweens_. Leaving the stage ends the object: its tweens are taken off the
 * clock and it disposes itself, so it must not be detached for later reuse.
 */
#include "engine/objects/extended/Image2D.h"

#include <algorithm>
#include <numbers>

#include "core/GameAssetManager.h"
#include "platform/display/Texture.h"

namespace orv {

using namespace platform;

Image2D::Image2D(const std::string& id_, TexturePtr texture)
    : Image(texture ? std::move(texture) : Texture::empty()), id(id_) {
  auto* a = GameAssetManager::shared();
  scaleFactor_ = a ? static_cast<unsigned>(a->scaleFactor()) : 2u;
  addEventListener(Event::ADDED_TO_STAGE, [this](Event&) { init(); });
  addEventListener(Event::REMOVED_FROM_STAGE, [this](Event&) { cleanUp(); });
}

Image2D::~Image2D() = default;

void Image2D::init() {}

void Image2D::cleanUp() {
  removeTween();
  tweens_.clear();
  dispose();  // its listeners too
}

void Image2D::setupObject(double x, double y, const std::string& hAlign, const std::string& vAlign, double scale,
                          bool touchable) {
  const double sf = scaleFactor_;
  // With a factor of 2, design point (10, 5) lands at (20, -10).
  setPosition(x * sf, -y * sf);
  // The pivot lives in the image's own, unscaled space.
  Rectangle b = getBounds(this);
  // An unknown alignment word falls back to left here and to top below.
  setPivotX(hAlign == "center" ? b.x + b.width / 2 : hAlign == "right" ? b.x + b.width : b.x);
  setPivotY(vAlign == "center" ? b.y + b.height / 2 : vAlign == "bottom" ? b.y + b.height : b.y);
  setScale(scale * sf);
  setTouchable(touchable);
}

void Image2D::addTween(double x, double y, double scale, double rotate, double alpha, double time, double delay,
                       const std::string& transition, bool reverse, unsigned repeat) {
  const double sf = scaleFactor_;
  auto tw = FrameClock::main().tween(sharedSelf(this), time, transition.empty() ? std::string("linear") : transition);
  tw->moveTo(x * sf, -y * sf);
  tw->rotateTo(rotate * std::numbers::pi / 180.0);
  tw->fadeTo(alpha);
  tw->scaleTo(scale * sf);
  tw->delay = delay;
  tw->reverse = reverse;
  // Capped before the cast, because a larger unsigned count could turn negative as an int.
  tw->repeatCount = static_cast<int>(std::min<unsigned>(repeat, 0x7fffffffu));
  tweens_.push_back(tw);
}

// The handles stay in tweens_; only cleanUp empties that list.
void Image2D::removeTween() { FrameClock::main().removeTweens(this); }

}  // namespace orv
