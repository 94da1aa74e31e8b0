#include "utils/ProgressBar.h"

#include <algorithm>
#include <cmath>

namespace orv {

using namespace platform;

ProgressBarPtr ProgressBar::create(int width, int height) {
  auto bar = make<ProgressBar>(width, height);
  bar->build();
  return bar;
}

ProgressBar::ProgressBar(int width, int height) : w_(std::max(width, 1)), h_(std::max(height, 1)) {}

void ProgressBar::build() {
  // A w × h picture at the scale factor 2 (2w × 2h pixels) filled with the background colour.
  mBackground = make<Image>(Texture::fromColor(w_, h_, 0xFF376D78u, 2));
  mBackground->setAlpha(0);
  addChild(mBackground);
  mBar = make<Quad>(w_, h_, 0xA17142u);
  mBar->setPosition(4, 4);
  mBar->setScaleX(0);
  addChild(mBar);
}

double ProgressBar::ratio() const { return mBar ? mBar->scaleX() : 0; }

void ProgressBar::setRatio(double v) {
  if (!mBar) return;
  if (!std::isfinite(v)) v = v > 0 ? 1 : 0;  // NaN reads as empty
  mBar->setScaleX(std::clamp(v, 0.0, 1.0));
}

}  // namespace orv
