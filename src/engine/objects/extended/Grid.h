#pragma once
// A debug cell: the picture "grid" on one tile, a layout aid for level building.
#include "GameFwd.h"
#include "engine/objects/primitives/IsoDisplayObject.h"

namespace orv {

class Grid : public IsoDisplayObject {
 public:
  Grid(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer, double delay,
       const std::string& type = "", bool autoUpdate = false)
      : IsoDisplayObject(id, tileIndices, offsetY, layer, delay, type, autoUpdate, true) {}

 protected:
  void init(platform::Event* e = nullptr) override {
    IsoDisplayObject::init(e);
    addImageAsContent("grid", {0, 0});
  }
};

}  // namespace orv
