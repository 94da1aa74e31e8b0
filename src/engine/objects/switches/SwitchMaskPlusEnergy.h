#pragma once
// A mask switch: locked, showing its "inactive" rune, until a totem with eyes reports its block
// angles at the switch's key; it can also hand out energy, and checking one mask switch unchecks
// the checked mask switches that listen to it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "engine/objects/switches/SwitchEnergyLoader.h"

namespace orv {

class SwitchMaskPlusEnergy : public SwitchEnergyLoader {
 public:
  // The totem's report of its block angles (the list of all of them, bottom first).
  static constexpr const char* TOTEM_CHANGE_BLOCK_ANGLE = "totem - change block angle";

  // A missing energy type arrives as NaN, which gives no energy just as 0 does.
  SwitchMaskPlusEnergy(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                       double energyType, std::vector<std::string> key, bool active, bool checkboxMode = false,
                       bool oneState = true, double delay = 0, unsigned autoBackTime = 0, const std::string& type = "",
                       bool autoUpdate = false, bool visible = true,
                       std::optional<std::string> heroState = std::nullopt);

  void recive(Message& msg) override;

  // The key against block angles compared loosely: a text equals the number it spells, an empty
  // text 0; a missing angle matches nothing; angles past the key are not compared.
  static bool keyMatches(const std::vector<std::string>& key, const std::vector<double>& angles);

  bool isLocked() const { return isLocked_; }
  bool active() const { return active_; }
  const std::vector<std::string>& key() const { return key_; }

 protected:
  void init(platform::Event* e = nullptr) override;
  void tooltipContainer_touchHandler(platform::TouchEvent& e) override;
  void changeState() override;

 private:
  std::vector<std::string> key_;
  bool isLocked_ = true;
};

}  // namespace orv
