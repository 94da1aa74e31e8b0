#pragma once
// One voice-over caption: text, start delay and duration in whole seconds, voice-line sound id.
#include <cstdint>
#include <string>

namespace orv {

struct DescriptionData {
  std::string copy;
  std::uint32_t delay = 0;
  std::uint32_t duration = 0;
  std::string soundName;

  // Fractions of a second are cut.
  DescriptionData(std::string copy_, double delay_, double duration_, std::string soundName_);
  std::string toString() const;
};

}  // namespace orv
