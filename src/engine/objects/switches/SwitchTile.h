#pragma once
// A floor switch that cycles through visual states: each time the hero walks off it towards an
// exit tile of the state it shows, it shows the next state and tells its listeners checked true.
// Its button never opens.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "engine/data/HintData.h"
#include "engine/data/StateData.h"
#include "engine/objects/switches/Switch.h"
#include "platform/PlatformFwd.h"

namespace orv {

class SwitchTile : public Switch {
 public:
  // After a state shows, the lift sound follows, milliseconds.
  static constexpr double SOUND_DELAY_MS = 1100;

  // The hint data is not used; checkboxMode, oneState, autoBackTime and heroState change nothing,
  // since a switch tile never toggles.
  SwitchTile(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
             const HintData& hintData = {}, bool checkboxMode = false, bool oneState = true, double delay = 0,
             unsigned autoBackTime = 0, const std::string& type = "", bool autoUpdate = false, bool visible = true,
             std::optional<std::string> heroState = std::nullopt);

  void addStateData(const StateData& stateData);
  void recive(Message& msg) override;

  unsigned stateNo() const { return stateNo_; }
  const std::vector<StateData>& states() const { return stateContent_; }
  const platform::SpritePtr& stateContainer() const { return contentContainer_; }

 protected:
  using Switch::addStateData;
  void init(platform::Event* e = nullptr) override;
  void tooltipContainer_touchHandler(platform::TouchEvent& e) override;
  void stage_removedFromStageHandler(platform::Event* e) override;

 private:
  void showState(const StateData& state);

  unsigned stateNo_ = 0;
  std::vector<StateData> stateContent_;
  platform::TimerId soundTimeout_ = 0;
};

}  // namespace orv
