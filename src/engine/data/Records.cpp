// Constructors that convert numbers and the diagnostic text forms of the data records.
#include <sstream>

#include "engine/data/CameraData.h"
#include "engine/data/CopyData.h"
#include "engine/data/DescriptionData.h"
#include "engine/data/HintData.h"
#include "engine/data/ImageData.h"
#include "engine/data/MovieClipData.h"
#include "engine/data/StateData.h"
#include "engine/data/TriggerData.h"
#include "engine/data/TweenData.h"
#include "platform/core/Numbers.h"

namespace orv {

namespace num = platform::num;

namespace {
// Internal linkage keeps this helper private to the file, so the same name can be used elsewhere
// without a clash.
std::string pointText(const platform::Point& p) {
  std::ostringstream s;
  s << "(" << p.x << ", " << p.y << ")";
  return s.str();
}
}  // namespace

// Both end points go through pointText(); the three times follow in seconds with the stream's
// default six significant digits.
std::string CameraData::toString() const {
  std::ostringstream s;
  s << "CameraData(from=" << pointText(from) << ", to=" << pointText(to) << ", delay=" << delay
    << ", time=" << time << ", pause=" << pause << ")";
  return s.str();
}

// Only the offset and the run count are made whole; scale, rotation, alpha and times keep their
// fractions. A repeat of 0.5 is cut to 0, which means endless, so a finite tween needs at least 1.
TweenData::TweenData(double x_, double y_, double scale_, double rotate_, double alpha_, double time_,
                     double delay_, std::string transition_, bool reverse_, double repeat_)
    : x(num::toInt32(x_)), y(num::toInt32(y_)), scale(scale_), rotate(rotate_), alpha(alpha_),
      time(time_), delay(delay_), transition(std::move(transition_)), reverse(reverse_),
      repeat(num::toUint32(repeat_)) {}

// The picture and animation texts embed this string, so its format shows up inside theirs as well.
std::string TweenData::toString() const {
  std::ostringstream s;
  s << "TweenData(x=" << x << ", y=" << y << ", scale=" << scale << ", rotate=" << rotate
    << ", alpha=" << alpha << ", time=" << time << ", delay=" << delay << ", transition=" << transition
    << ", reverse=" << reverse << ", repeat=" << repeat << ")";
  return s.str();
}

// The offset is made whole while the scale keeps its fraction. The strings are taken by value and
// moved in, so a caller passing a temporary pays for no extra copy.
ImageData::ImageData(double x_, double y_, std::string textureName_, std::string id_, std::string hAlign_,
                     std::string vAlign_, double scale_, bool touchable_)
    : id(std::move(id_)), x(num::toInt32(x_)), y(num::toInt32(y_)), textureName(std::move(textureName_)),
      hAlign(std::move(hAlign_)), vAlign(std::move(vAlign_)), scale(scale_), touchable(touchable_) {}

// The optional tween is tested before it is dereferenced, and an empty one prints as "none".
std::string ImageData::toString() const {
  std::ostringstream s;
  s << "ImageData(id=" << id << ", x=" << x << ", y=" << y << ", textureName=" << textureName
    << ", hAlign=" << hAlign << ", vAlign=" << vAlign << ", scale=" << scale << ", touchable=" << touchable
    << ", tween=" << (tweenData ? tweenData->toString() : "none") << ")";
  return s.str();
}

// The rate passes through an unsigned integer before landing in a double field: 24.9 becomes 24.
// Nothing here raises a rate that was cut to 0.
MovieClipData::MovieClipData(double x_, double y_, std::string prefix_, std::string id_, double fps_, bool loop_,
                             std::string hAlign_, std::string vAlign_)
    : id(std::move(id_)), x(num::toInt32(x_)), y(num::toInt32(y_)), prefix(std::move(prefix_)),
      halign(std::move(hAlign_)), valign(std::move(vAlign_)), fps(num::toUint32(fps_)), loop(loop_) {}

// The loop flag prints as 1 or 0, and a missing tween as "none".
std::string MovieClipData::toString() const {
  std::ostringstream s;
  s << "MovieClipData(id=" << id << ", x=" << x << ", y=" << y << ", prefix=" << prefix << ", fps=" << fps
    << ", loop=" << loop << ", halign=" << halign << ", valign=" << valign
    << ", tween=" << (tweenData ? tweenData->toString() : "none") << ")";
  return s.str();
}

// The collision mask is written cell by cell, but contents and exits only as counts: two pictures
// and one animation give objects=3.
std::string StateData::toString() const {
  std::ostringstream s;
  s << "StateData(id=" << id << ", maskBits=" << maskBits.toString() << ", objects=" << objects_arr.size()
    << ", exits=" << exits_arr.size() << ")";
  return s.str();
}

// Both times lose their fractions separately, so a delay of 1.6 and a duration of 1.6 become 1 and
// 1, and together cover 2 seconds, not 3.
DescriptionData::DescriptionData(std::string copy_, double delay_, double duration_, std::string soundName_)
    : copy(std::move(copy_)), delay(num::toUint32(delay_)), duration(num::toUint32(duration_)),
      soundName(std::move(soundName_)) {}

// Delay and duration are integers here, so to_string adds no decimals.
std::string DescriptionData::toString() const {
  return "DescriptionData(copy=" + copy + ", delay=" + std::to_string(delay) +
         ", duration=" + std::to_string(duration) + ", soundName=" + soundName + ")";
}

// The camera move is optional and is tested before use. Markers and captions are given as counts,
// while the copy text is written out whole.
std::string TriggerData::toString() const {
  std::ostringstream s;
  s << "TriggerData(auto=" << isAuto << ", camera=" << (cameraData ? cameraData->toString() : "none")
    << ", copy=" << copy << ", markers=" << markers_arr.size() << ", descriptions=" << descriptions_arr.size()
    << ")";
  return s.str();
}

// Position is converted straight to signed integers, but sizes go through unsigned ones first; an
// unsigned size above 2147483647 ends up negative after the cast.
CopyData::CopyData(double x_, double y_, double width_, double height_, std::string copy_)
    : x(num::toInt32(x_)), y(num::toInt32(y_)),
      width(static_cast<std::int32_t>(num::toUint32(width_))),
      height(static_cast<std::int32_t>(num::toUint32(height_))), copy(std::move(copy_)) {}

// The text is appended unescaped, so a line break in it also breaks the output line.
std::string CopyData::toString() const {
  return "CopyData(x=" + std::to_string(x) + ", y=" + std::to_string(y) + ", width=" + std::to_string(width) +
         ", height=" + std::to_string(height) + ", copy=" + copy + ")";
}

// Pictures and text blocks are counted separately; an empty popup gives images=0, copies=0.
std::string HintData::toString() const {
  return "HintData(images=" + std::to_string(image_arr.size()) + ", copies=" + std::to_string(copy_arr.size()) +
         ")";
}

}  // namespace orv
