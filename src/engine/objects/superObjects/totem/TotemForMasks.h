#pragma once
// A totem whose blocks carry coloured eyes on each face: when a turn ends, the turned block's
// listeners receive the angles of all the blocks, which the mask switches compare with their
// key.
#include <array>

#include "GameFwd.h"
#include "engine/objects/superObjects/totem/Totem.h"

namespace orv {

class TotemForMasks : public Totem {
 public:
  // Eye textures by colour number.
  static constexpr std::array<const char*, 4> EYES = {"gardenTotemEyes_Blue", "gardenTotemEyes_Red",
                                                      "gardenTotemEyes_Green", "gardenTotemEyes_Yellow"};

  using Totem::Totem;

  // Shows the eyes of face 0 on the new block when it has an eyes list.
  BlockPtr addBodyContent(const std::string& id, std::vector<std::string> listenersArr, const std::string& prefix,
                          std::uint32_t height, std::uint32_t width, platform::Point offset, unsigned fps,
                          bool visible = false, const std::string& hAlign = "center",
                          const std::string& vAlign = "bottom", double scale = 1,
                          std::vector<std::string> eyesArr = {}) override;

  // The eye texture of a block's face, or "" when the face has no colour number in range.
  static std::string eyeTexture(const Block& block, std::size_t face);

 protected:
  void onBlockChange(Block& block, const Block::Change& change) override;
};

}  // namespace orv
