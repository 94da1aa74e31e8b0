#pragma once
// The five collision cells of one tile: the centre and the edges towards its four neighbours,
// 0 open, 1 blocked. The constructor runs clockwise from the top, then the centre.
#include <cstdint>
#include <string>

namespace orv {

struct MaskDirection {
  std::uint32_t top = 1;
  std::uint32_t bottom = 1;
  std::uint32_t left = 1;
  std::uint32_t right = 1;
  std::uint32_t center = 1;

  constexpr MaskDirection() = default;
  constexpr MaskDirection(std::uint32_t top_, std::uint32_t right_ = 1, std::uint32_t bottom_ = 1,
                          std::uint32_t left_ = 1, std::uint32_t center_ = 1)
      : top(top_), bottom(bottom_), left(left_), right(right_), center(center_) {}

  bool operator==(const MaskDirection&) const = default;
  std::string toString() const;
};

}  // namespace orv
