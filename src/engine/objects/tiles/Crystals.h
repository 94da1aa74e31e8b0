#pragma once
// A crystal formation: a two-state tile that a ringing bell shatters after its delay, with a
// sound, an explosion and a brief lighting of its glow, rewriting its cells.
#include <cstdint>
#include <memory>
#include <string>

#include "GameFwd.h"
#include "engine/objects/tiles/TileTwoStates.h"

namespace orv {

class Crystals : public TileTwoStates {
 public:
  // Seconds of the glow's lighting, and the moment it goes dark again.
  static constexpr double GLOW_RISE = 0.75;
  static constexpr double GLOW_OFF_AT = 0.85;

  // `delay` is whole seconds; the tile starts shown, in follow mode, unchecked.
  Crystals(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
           const MaskDirection& maskBitsVisible, const MaskDirection& maskBitsUnvisible, std::uint32_t delay,
           const std::string& type = "", bool autoUpdate = false);
  ~Crystals() override;

  // The explosion: not looping, hidden (alpha 0) and stopped until the shattering; hidden at
  // its end.
  void addExplosion(const std::string& prefix, platform::Point offset, unsigned fps);
  // The formation and its glow (alpha 0), each put on top of the tile's children.
  void addBase(const std::string& textureName, platform::Point offset);
  void addGlow(const std::string& textureName, platform::Point offset);
  void recive(Message& msg) override;

  const MovieClipExtendedPtr& explosion() const { return explosion_; }
  const platform::ImagePtr& baseImg() const { return base_img_; }
  const platform::ImagePtr& glowImg() const { return glow_img_; }

 protected:
  void stage_removedFromStageHandler(platform::Event* e) override;

 private:
  static bool isBell(const IsoDisplayObject& sender);
  void shatter();
  void destroy();

  platform::ImagePtr base_img_, glow_img_;
  MovieClipExtendedPtr explosion_;
};

}  // namespace orv
