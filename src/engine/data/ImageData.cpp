/*
 * Builds a picture record with whole-number coordinates and prints it as one line, nesting the
 * text of its tween when there is one.
 */
#include "engine/data/ImageData.h"

#include <sstream>

#include "platform/core/Numbers.h"

namespace orv {

namespace num = platform::num;

// Scale is kept as given, fractions included; the tween stays empty until addTweenData() sets it.
ImageData::ImageData(double x_, double y_, std::string textureName_, std::string id_, std::string hAlign_,
                     std::string vAlign_, double scale_, bool touchable_)
    : id(std::move(id_)),
      x(num::toInt32(x_)),
      y(num::toInt32(y_)),
      textureName(std::move(textureName_)),
      hAlign(std::move(hAlign_)),
      vAlign(std::move(vAlign_)),
      scale(scale_),
      touchable(touchable_) {}

// The flag touchable prints as 1 or 0, since the stream is not set to boolalpha.
std::string ImageData::toString() const {
  std::ostringstream s;
  s << "ImageData(id=" << id << ", x=" << x << ", y=" << y << ", textureName=" << textureName << ", hAlign=" << hAlign
    << ", vAlign=" << vAlign << ", scale=" << scale << ", touchable=" << touchable
    << ", tween=" << (tweenData ? tweenData->toString() : "none") << ")";
  return s.str();
}

}  // namespace orv
