#pragma once
// One visual state of a switch tile: its collision mask, the pictures and animations it draws
// (in the order added) and the exit tiles that advance it.
#include <string>
#include <variant>
#include <vector>

#include "engine/data/ImageData.h"
#include "engine/data/MaskDirection.h"
#include "engine/data/MovieClipData.h"
#include "platform/display/Geom.h"

namespace orv {

struct StateData {
  using Content = std::variant<ImageData, MovieClipData>;

  std::string id;
  MaskDirection maskBits;
  std::vector<Content> objects_arr;
  std::vector<platform::Point> exits_arr;  // tile indices

  StateData(std::string id_, MaskDirection maskBits_) : id(std::move(id_)), maskBits(maskBits_) {}

  void addImageData(const ImageData& imageData) { objects_arr.emplace_back(imageData); }
  void addMovieClipData(const MovieClipData& movieClipData) { objects_arr.emplace_back(movieClipData); }
  std::string toString() const;
};

}  // namespace orv
