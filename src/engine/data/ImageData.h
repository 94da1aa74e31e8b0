#pragma once
// A picture of a switch tile's state or of a hint popup, with its optional tween.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/data/TweenData.h"

namespace orv {

struct ImageData {
  std::string id;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::string textureName;
  std::string hAlign;
  std::string vAlign;
  double scale = 1;
  bool touchable = false;
  std::optional<TweenData> tweenData;

  ImageData(double x_, double y_, std::string textureName_, std::string id_ = "image0001",
            std::string hAlign_ = "center", std::string vAlign_ = "center", double scale_ = 1, bool touchable_ = false);

  void addTweenData(const TweenData& tweenData_) { tweenData = tweenData_; }
  std::string toString() const;
};

}  // namespace orv
