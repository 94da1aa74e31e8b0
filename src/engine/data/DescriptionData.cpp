/*
 * Builds a caption from its text, sound id and two times reduced to whole seconds, and prints it
 * as one line.
 */
#include "engine/data/DescriptionData.h"

#include <string>

#include "platform/core/Numbers.h"

namespace orv {

namespace num = platform::num;

// A delay of 2.7 is stored as 2, and a duration of 0.9 as 0.
DescriptionData::DescriptionData(std::string copy_, double delay_, double duration_, std::string soundName_)
    : copy(std::move(copy_)),
      delay(num::toUint32(delay_)),
      duration(num::toUint32(duration_)),
      soundName(std::move(soundName_)) {}

std::string DescriptionData::toString() const {
  return "DescriptionData(copy=" + copy + ", delay=" + std::to_string(delay) +
         ", duration=" + std::to_string(duration) + ", soundName=" + soundName + ")";
}

}  // namespace orv
