#pragma once
// A small bell of the bell-order puzzle: the player taps it while the sound board is shown, and
// each tap rings it once and tells the board.
#include "GameFwd.h"
#include "engine/objects/superObjects/bellAndMasterSound/Bell.h"
#include "platform/PlatformFwd.h"

namespace orv {

class SmallBell : public Bell {
 public:
  static constexpr const char* RUNE_ACTIVE = "runeActive";
  static constexpr const char* RUNE_INACTIVE = "runeInactive";

  // The delay is always 0 and the bell is never auto-updated.
  SmallBell(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer, bool oneState,
            double delay, const std::string& type = "", bool autoUpdate = false);

  // Also takes touches; from now on the bell listens to taps on itself.
  MovieClipExtendedPtr addBellContent(const std::string& prefix, platform::Point offset, unsigned fps) override;
  // A picture at `position` as it stands (root units, y down).
  platform::ImagePtr addRune(const std::string& id, const std::string& textureName, platform::Point position);
  void recive(Message& msg) override;

  bool isActive() const { return active_; }
  bool isDead() const { return dead_; }
  const platform::SpritePtr& runes() const { return runesContainer_; }
  const platform::ImagePtr& runeActive() const { return runeActive_; }
  const platform::ImagePtr& runeInactive() const { return runeInactive_; }

 protected:
  void init(platform::Event* e = nullptr) override;
  // The tile area counts as part of the bell: a tap there rings, it never asks for a path.
  void touchHandler(platform::TouchEvent& e) override;

 private:
  void setActive(bool v);
  void onTouch(platform::TouchEvent& e);

  bool active_ = false, dead_ = false;
  platform::ImagePtr runeActive_, runeInactive_;
  platform::SpritePtr runesContainer_;
};

}  // namespace orv
