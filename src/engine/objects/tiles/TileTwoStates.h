#pragma once
// A floor tile that shows or hides itself on messages that carry a checked value (switches,
// bells, sources), following the value or toggling on each message, and after its delay opens or
// closes its cells through the mediator.
#include <memory>
#include <string>

#include "GameFwd.h"
#include "engine/objects/tiles/Tile.h"

namespace orv {

class TileTwoStates : public Tile {
 public:
  // Nothing is written to the collision grid at the start: the level's grid must already match
  // the starting visibility. `delay` is in seconds.
  TileTwoStates(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                bool checkboxMode, bool checked, const MaskDirection& maskBitsVisible,
                const MaskDirection& maskBitsUnvisible, double delay, const std::string& type = "",
                bool autoUpdate = false, bool visible = true);
  ~TileTwoStates() override;

  void recive(Message& msg) override;

  bool checked() const { return checked_; }
  bool checkboxMode() const { return checkboxMode_; }
  const MaskDirection& maskBitsVisible() const { return *maskBitsUnblocked_; }
  const MaskDirection& maskBitsUnvisible() const { return *maskBitsBlocked_; }
  // Whether a change waits for its delay.
  bool isChangePending() const;

 protected:
  // The cell rewrite of the tile's current visibility: the visible mask when shown, else the
  // invisible one; `mask` picks one explicitly.
  void sendMask(const MaskDirection& mask);

 private:
  void applyChange();

  bool checked_ = false;
  bool checkboxMode_ = false;
};

}  // namespace orv
