#pragma once
// A switch whose button opens a hint popup of pictures and texts, then toggles like any switch,
// without the switch sound.
#include <memory>
#include <optional>
#include <string>

#include "GameFwd.h"
#include "engine/data/HintData.h"
#include "engine/objects/switches/Switch.h"

namespace orv {

class SwitchHint : public Switch {
 public:
  static constexpr const char* SHOW_HINT = "switch hint - show hint popup";

  SwitchHint(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
             HintData hintData, bool checkboxMode = false, bool oneState = true, double delay = 0,
             unsigned autoBackTime = 0, const std::string& type = "", bool autoUpdate = false, bool visible = true,
             std::optional<std::string> heroState = std::nullopt);

  HintData hintData;

 protected:
  void tooltipContainer_touchHandler(platform::TouchEvent& e) override;
};

}  // namespace orv
