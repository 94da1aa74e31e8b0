#pragma once
// A tutorial trigger: the first time the hero stands on a tile it listens to, it asks the rules
// for its markers and captions, once; whenever he walks off such a tile, it asks them to hide
// the markers. With its energy check on, a first visit with energy uses it up silently.
#include <optional>

#include "GameFwd.h"
#include "engine/data/TriggerData.h"
#include "engine/objects/primitives/IsoDisplayObject.h"

namespace orv {

class Trigger : public IsoDisplayObject {
 public:
  static constexpr const char* SHOW_MARKERS = "trigger - show markers";
  static constexpr const char* SHOW_DESCRIPTIONS = "trigger - show descriptions";
  static constexpr const char* HIDE_MARKERS = "trigger - hide markers";

  Trigger(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
          std::optional<TriggerData> triggerData, bool checkEnergy, const std::string& type = "",
          bool autoUpdate = false, bool visible = true);

  void recive(Message& msg) override;

  // Dropped once the trigger has fired.
  std::optional<TriggerData> triggerData;

  bool isVisited() const { return visited_; }
  bool checksEnergy() const { return checkEnergy_; }

 private:
  void sendOrder(const char* order);

  bool visited_ = false;
  bool checkEnergy_ = false;
};

}  // namespace orv
