#pragma once
// A switch that offers its button only to a hero who carries its energy colour, and takes the
// energy back when used.
#include <memory>
#include <optional>
#include <string>

#include "GameFwd.h"
#include "engine/objects/switches/SwitchEnergyLoader.h"

namespace orv {

class SwitchEnergy : public SwitchEnergyLoader {
 public:
  static constexpr const char* UNFILL_ENERGY = "energy loader - unfill energy";

  using SwitchEnergyLoader::SwitchEnergyLoader;

  void recive(Message& msg) override;

 protected:
  void tooltipContainer_touchHandler(platform::TouchEvent& e) override;
};

}  // namespace orv
