#pragma once
// The content of a hint popup: its pictures and positioned text blocks.
#include <string>
#include <vector>

#include "engine/data/CopyData.h"
#include "engine/data/ImageData.h"

namespace orv {

struct HintData {
  std::vector<ImageData> image_arr;
  std::vector<CopyData> copy_arr;

  void addImageData(double x, double y, const std::string& textureName) { image_arr.emplace_back(x, y, textureName); }
  void addCopyData(double x, double y, double width, double height, const std::string& copy) {
    copy_arr.emplace_back(x, y, width, height, copy);
  }
  std::string toString() const;
};

}  // namespace orv
