/*
 * Adds eyes to the totem's blocks and reports whole combinations instead of single angles. The
 * eyes vanish on the first change of a turn and return on COMPLETE, in the colour of the face
 * reached. It replaces the base onBlockChange without calling it, so no hero message is sent and
 * no angles go out during a turn.
 */
#include "engine/objects/superObjects/totem/TotemForMasks.h"

#include <cmath>

namespace orv {

using namespace platform;

std::string TotemForMasks::eyeTexture(const Block& block, std::size_t face) {
  if (face >= block.eyesArr.size()) return "";
  // Only a colour number written as one (a list index) names a colour: "", "01" or "x" do not.
  const std::string& colour = block.eyesArr[face];
  // The digits 0 to 3 pass, so "2" gives EYES[2], while "4" gives an empty name.
  if (colour.size() != 1 || colour[0] < '0' || colour[0] >= '0' + static_cast<int>(EYES.size())) return "";
  return EYES[static_cast<std::size_t>(colour[0] - '0')];
}

BlockPtr TotemForMasks::addBodyContent(const std::string& id, std::vector<std::string> listenersArr,
                                       const std::string& prefix, std::uint32_t height, std::uint32_t width,
                                       Point offset, unsigned fps, bool visible, const std::string& hAlign,
                                       const std::string& vAlign, double scale, std::vector<std::string> eyesArr) {
  auto block = Totem::addBodyContent(id, std::move(listenersArr), prefix, height, width, offset, fps, visible, hAlign,
                                     vAlign, scale, std::move(eyesArr));
  if (auto tex = eyeTexture(*block, 0); !tex.empty()) block->showEyes(tex);
  return block;
}

void TotemForMasks::onBlockChange(Block& block, const Block::Change& change) {
  auto keep = selfIso();
  if (change.state.empty()) {
    block.hideEyes();
    return;
  }
  if (change.state != Block::COMPLETE) return;
  // An angle of 180 gives face 2. From 315 up the result is 4, which is face 0 again; the negated
  // test also catches NaN.
  double k = std::floor(block.angle() / 90 + 0.5);
  if (!(k >= 0 && k <= 3)) k = 0;
  // A face without a colour in range shows no eyes rather than a texture that is not there.
  if (auto tex = eyeTexture(block, static_cast<std::size_t>(k)); !tex.empty()) block.showEyes(tex);
  // The angles keep the order in which the blocks were added, so a receiver can match them by
  // position.
  std::vector<double> angles;
  for (const auto& b : blocks_) angles.push_back(b->angle());
  for (const auto& id : block.listeners) {
    Message m;
    m.setObject(msgkey::sender, keep);
    m.set(msgkey::state, CHANGE_BLOCK_ANGLE);
    m.set(msgkey::angle, Message::Value(angles));
    notify(id, m);
  }
}

}  // namespace orv
