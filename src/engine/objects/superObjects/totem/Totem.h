#pragma once
// A column of blocks on one tile, crowned by a cap. Each message with `checked` true activates
// the next block from the bottom; the player turns active blocks, and every change of a block's
// angle goes to the objects its block names.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "engine/objects/superObjects/SuperObject.h"
#include "engine/objects/superObjects/totem/Block.h"

namespace orv {

class Totem : public SuperObject {
 public:
  static constexpr const char* CHANGE_BLOCK_ANGLE = "totem - change block angle";
  static constexpr const char* FINISHED = "totem - change block finished";
  static constexpr const char* CAP_ID = "totemCap";

  Totem(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer, double delay,
        const std::string& type = "", bool autoUpdate = false, bool visible = true);

  // The picture with the id "totemCap" becomes the cap.
  platform::ImagePtr addImageAsContentWithId(const std::string& id, const std::string& textureName,
                                             platform::Point offset, const std::string& hAlign = "left",
                                             const std::string& vAlign = "top", unsigned scale = 1,
                                             bool autoAddChild = true);
  // Stacks a new block on top and moves the cap above it.
  virtual BlockPtr addBodyContent(const std::string& id, std::vector<std::string> listenersArr,
                                  const std::string& prefix, std::uint32_t height, std::uint32_t width,
                                  platform::Point offset, unsigned fps, bool visible = false,
                                  const std::string& hAlign = "center", const std::string& vAlign = "bottom",
                                  double scale = 1, std::vector<std::string> eyesArr = {});
  void recive(Message& msg) override;

  const std::vector<BlockPtr>& blocks() const { return blocks_; }
  std::uint32_t activated() const { return activated_; }
  std::uint32_t stackHeight() const { return stackHeight_; }
  bool isRotating() const { return rotating_; }
  const platform::ImagePtr& cap() const { return cap_; }

 protected:
  void init(platform::Event* e = nullptr) override;
  // The totem's tile area works as a floor tile's.
  void touchHandler(platform::TouchEvent& e) override;
  // The tile's touch area, behind the blocks: the blocks stand on the tile's top face, and a
  // touch on a block turns it rather than sending the hero there.
  void addTouchArea() override;
  virtual void onBlockChange(Block& block, const Block::Change& change);

  std::vector<BlockPtr> blocks_;
  std::uint32_t activated_ = 0, stackHeight_ = 0;
  bool rotating_ = false;
  platform::ImagePtr cap_;
};

}  // namespace orv
