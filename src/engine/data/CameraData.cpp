/*
 * Turns a camera move into one line of diagnostic text. Numbers go through a default stream, so a
 * delay of 1234567 prints as 1.23457e+06.
 */
#include "engine/data/CameraData.h"

#include <sstream>

namespace orv {

namespace {
std::string pointText(const platform::Point& p) {
  std::ostringstream s;
  s << "(" << p.x << ", " << p.y << ")";
  return s.str();
}
}  // namespace

std::string CameraData::toString() const {
  std::ostringstream s;
  s << "CameraData(from=" << pointText(from) << ", to=" << pointText(to) << ", delay=" << delay << ", time=" << time
    << ", pause=" << pause << ")";
  return s.str();
}

}  // namespace orv
