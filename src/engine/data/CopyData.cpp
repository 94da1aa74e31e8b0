/*
 * Builds a text block from floating-point values reduced to 32-bit integers, and prints it as one
 * line.
 */
#include "engine/data/CopyData.h"

#include <string>

#include "platform/core/Numbers.h"

namespace orv {

namespace num = platform::num;

// The cast wraps unsigned sizes into the signed range: 120 stays 120, while 4294967295 is stored
// as -1.
CopyData::CopyData(double x_, double y_, double width_, double height_, std::string copy_)
    : x(num::toInt32(x_)),
      y(num::toInt32(y_)),
      width(static_cast<std::int32_t>(num::toUint32(width_))),
      height(static_cast<std::int32_t>(num::toUint32(height_))),
      copy(std::move(copy_)) {}

std::string CopyData::toString() const {
  return "CopyData(x=" + std::to_string(x) + ", y=" + std::to_string(y) + ", width=" + std::to_string(width) +
         ", height=" + std::to_string(height) + ", copy=" + copy + ")";
}

}  // namespace orv
