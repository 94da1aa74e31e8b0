/*
 * Prints the planar coordinates and then the height as one line.
 */
#include "engine/geom/Point3.h"

#include <sstream>

namespace orv {

std::string Point3::toString() const {
  std::ostringstream s;
  s << "(x=" << x << ", y=" << y << ", z=" << z << ")";
  return s.str();
}

}  // namespace orv
