#pragma once
// A tutorial marker: the id of the "bkgn" tile that shows it, and its caption.
#include <string>

namespace orv {

struct MarkerData {
  std::string tileId;
  std::string copy;

  MarkerData(std::string tileId_, std::string copy_) : tileId(std::move(tileId_)), copy(std::move(copy_)) {}
  std::string toString() const { return "MarkerData(tileId=" + tileId + ", copy=" + copy + ")"; }
};

}  // namespace orv
