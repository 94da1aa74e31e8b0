/*
 * Builds a tween record with a whole-number offset and run count, and prints every field as one
 * line.
 */
#include "engine/data/TweenData.h"

#include <sstream>

#include "platform/core/Numbers.h"

namespace orv {

namespace num = platform::num;

// A repeat of 0.5 is cut to 0, which stands for endless; scale, rotation, alpha and times keep
// their fractions.
TweenData::TweenData(double x_, double y_, double scale_, double rotate_, double alpha_, double time_, double delay_,
                     std::string transition_, bool reverse_, double repeat_)
    : x(num::toInt32(x_)),
      y(num::toInt32(y_)),
      scale(scale_),
      rotate(rotate_),
      alpha(alpha_),
      time(time_),
      delay(delay_),
      transition(std::move(transition_)),
      reverse(reverse_),
      repeat(num::toUint32(repeat_)) {}

// The reverse flag prints as 1 or 0, and repeat=0 in the text means the tween runs without end.
std::string TweenData::toString() const {
  std::ostringstream s;
  s << "TweenData(x=" << x << ", y=" << y << ", scale=" << scale << ", rotate=" << rotate << ", alpha=" << alpha
    << ", time=" << time << ", delay=" << delay << ", transition=" << transition << ", reverse=" << reverse
    << ", repeat=" << repeat << ")";
  return s.str();
}

}  // namespace orv
