/*
 * Summarises a popup by its picture and text-block counts, without their contents.
 */
#include "engine/data/HintData.h"

#include <string>

namespace orv {

std::string HintData::toString() const {
  return "HintData(images=" + std::to_string(image_arr.size()) + ", copies=" + std::to_string(copy_arr.size()) + ")";
}

}  // namespace orv
