#pragma once
// A positioned text block of a hint popup.
#include <cstdint>
#include <string>

namespace orv {

struct CopyData {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::string copy;

  // Width and height are taken as unsigned integers, then kept as signed ones.
  CopyData(double x_, double y_, double width_, double height_, std::string copy_);
  std::string toString() const;
};

}  // namespace orv
