/*
 * Prints the five cells in the constructor's order, clockwise from the top and then the centre,
 * not in field order.
 */
#include "engine/data/MaskDirection.h"

namespace orv {

std::string MaskDirection::toString() const {
  return "MaskDirection(top=" + std::to_string(top) + ", right=" + std::to_string(right) +
         ", bottom=" + std::to_string(bottom) + ", left=" + std::to_string(left) +
         ", center=" + std::to_string(center) + ")";
}

}  // namespace orv
