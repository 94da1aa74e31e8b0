#pragma once
// Writes RGBA8 pixels (rows top-down) as a PNG file: what headless runs and tests look at.
#include <cstdint>
#include <string>
#include <vector>

namespace orv::platform {

class Screenshot {
 public:
  // Alpha is written opaque (the screen has no transparency). False with a diagnostic on failure.
  static bool savePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height);
};

}  // namespace orv::platform
