#pragma once
// A trap that reports an enemy stepping on it. Only the rules' unconnected trap operation
// places one.
#include <memory>
#include <string>

#include "GameFwd.h"
#include "engine/objects/tiles/Tile.h"

namespace orv {

class TrapTeleportation : public Tile {
 public:
  static constexpr const char* CATCHED = "trap catched object";
  static constexpr const char* OPPONENT_TYPE = "game object - opponent";

  TrapTeleportation(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                    double delay, const std::string& type = "", bool autoUpdate = false);
  ~TrapTeleportation() override;

  void recive(Message& msg) override;

 protected:
  void init(platform::Event* e = nullptr) override;
};

}  // namespace orv
