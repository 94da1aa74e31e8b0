#pragma once
// A switch that hands the hero an energy colour each time its button is used.
#include <memory>
#include <optional>
#include <string>

#include "GameFwd.h"
#include "engine/objects/switches/Switch.h"

namespace orv {

class SwitchEnergyLoader : public Switch {
 public:
  static constexpr const char* FILL_ENERGY = "energy loader - fill energy";

  SwitchEnergyLoader(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                     double energyType, bool checkboxMode = false, bool oneState = true, double delay = 0,
                     unsigned autoBackTime = 0, const std::string& type = "", bool autoUpdate = false,
                     bool visible = true, std::optional<std::string> heroState = std::nullopt);

  double energyType() const { return energyType_; }

 protected:
  void tooltipContainer_touchHandler(platform::TouchEvent& e) override;
  // {sender, energy, state null, order}.
  void sendEnergyOrder(const char* order);

  // A 24-bit RGB colour.
  double energyType_ = 0;
};

}  // namespace orv
