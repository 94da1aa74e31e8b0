#pragma once
// A frame animation of a switch tile's state: frame-name prefix, whole frames per second,
// looping, alignment and an optional tween.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/data/TweenData.h"

namespace orv {

struct MovieClipData {
  std::string id;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::string prefix;
  std::string halign;
  std::string valign;
  double fps = 1;
  bool loop = false;
  std::optional<TweenData> tweenData;

  // The frame rate is taken as a whole number: 12.5 gives 12.
  MovieClipData(double x_, double y_, std::string prefix_, std::string id_ = "mc0001", double fps_ = 1,
                bool loop_ = false, std::string hAlign_ = "center", std::string vAlign_ = "center");

  void addTweenData(const TweenData& tweenData_) { tweenData = tweenData_; }
  std::string toString() const;
};

}  // namespace orv
