/*
 * Builds an animation record with whole-number position and frame rate, and prints it as one line,
 * nesting the text of its tween if set.
 */
#include "engine/data/MovieClipData.h"

#include <sstream>

#include "platform/core/Numbers.h"

namespace orv {

namespace num = platform::num;

// The fps field is a double but only receives whole values here, so a rate of 0.5 is stored as 0.
MovieClipData::MovieClipData(double x_, double y_, std::string prefix_, std::string id_, double fps_, bool loop_,
                             std::string hAlign_, std::string vAlign_)
    : id(std::move(id_)),
      x(num::toInt32(x_)),
      y(num::toInt32(y_)),
      prefix(std::move(prefix_)),
      halign(std::move(hAlign_)),
      valign(std::move(vAlign_)),
      fps(num::toUint32(fps_)),
      loop(loop_) {}

// With no tween set, the last entry reads "none".
std::string MovieClipData::toString() const {
  std::ostringstream s;
  s << "MovieClipData(id=" << id << ", x=" << x << ", y=" << y << ", prefix=" << prefix << ", fps=" << fps
    << ", loop=" << loop << ", halign=" << halign << ", valign=" << valign
    << ", tween=" << (tweenData ? tweenData->toString() : "none") << ")";
  return s.str();
}

}  // namespace orv
