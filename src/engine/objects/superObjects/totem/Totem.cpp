/*
 * Stacks turnable blocks on one tile and turns their movements into messages. A block's change
 * event reaches onBlockChange, which passes the angle on to the ids that block names and announces
 * the start of a turn. Messages arriving through recive light the blocks from the bottom up. The
 * running stack height places both the next block and the cap, so blocks have to be added from
 * bottom to top.
 */
#include "engine/objects/superObjects/totem/Totem.h"

#include "core/SoundController.h"

namespace orv {

using namespace platform;

Totem::Totem(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer, double delay,
             const std::string& type, bool autoUpdate_, bool visible)
    : SuperObject(id, tileIndices, offsetY, layer, delay, type, autoUpdate_, visible) {}

ImagePtr Totem::addImageAsContentWithId(const std::string& id, const std::string& textureName, Point offset,
                                        const std::string& hAlign, const std::string& vAlign, unsigned scale,
                                        bool autoAddChild) {
  auto img = SuperObject::addImageAsContentWithId(id, textureName, offset, hAlign, vAlign, scale, autoAddChild);
  // Here only addBodyContent lifts the cap, so a cap added after the last block stays at the
  // offset given in this call.
  if (id == CAP_ID) cap_ = img;
  return img;
}

BlockPtr Totem::addBodyContent(const std::string& id, std::vector<std::string> listenersArr, const std::string& prefix,
                               std::uint32_t height, std::uint32_t width, Point offset, unsigned fps, bool visible,
                               const std::string& hAlign, const std::string& vAlign, double scale,
                               std::vector<std::string> eyesArr) {
  auto block = make<Block>(id, std::move(listenersArr), prefix, offset, height, width, fps, hAlign, vAlign, scale,
                           std::move(eyesArr));
  Block* raw = block.get();  // the listener lives in it
  block->addEventListener(
      Event::CHANGE,
      [this, raw](Event& e) {
        if (const auto* change = e.dataAs<Block::Change>()) onBlockChange(*raw, *change);
      },
      this);
  blocks_.push_back(block);
  block->setActive(visible);
  // Uses the height before this block is counted, doubled. Blocks of height 40 and then 30 are
  // shifted by 0 and -80, and the cap ends at -140.
  block->setY(block->y() - static_cast<double>(stackHeight_) * 2);
  addChild(block);
  stackHeight_ += height;
  if (cap_) {
    cap_->setY(static_cast<double>(stackHeight_) * -2);
    addChild(cap_);
  }
  return block;
}

void Totem::init(Event* e) {
  SuperObject::init(e);
  setTouchable(true);
}

void Totem::touchHandler(TouchEvent& e) { Tile::touchHandler(e); }

void Totem::addTouchArea() {
  Tile::addTouchArea();
  if (const auto& area = touchArea()) setChildIndex(area, 0);
}

void Totem::onBlockChange(Block& block, const Block::Change& change) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  const bool finished = change.state == Block::COMPLETE;
  for (const auto& id : block.listeners) {
    Message m;
    m.setObject(msgkey::sender, keep);
    m.set(msgkey::state, CHANGE_BLOCK_ANGLE);
    m.set(msgkey::angle, block.angle());
    if (finished)
      m.set(msgkey::order, FINISHED);
    else
      m.setNull(msgkey::order);
    notify(id, m);
  }
  // A turn raises many changes; the flag lets the first one through and holds back the rest until
  // a finished change clears it. One flag serves the whole totem.
  if (!rotating_) {
    Message hero;
    hero.setObject(msgkey::sender, keep);
    hero.set(msgkey::state, "platfromManualTypeB - began");
    hero.set(msgkey::order, "platfromManualTypeB - CHANGE_HERO_STATE");
    send(hero);
  }
  rotating_ = !finished;
}

void Totem::recive(Message& msg) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  SuperObject::recive(msg);
  if (msg.isString(msgkey::order, REMOVE_LISTENER)) return;
  // A missing value fails this test just as false does. The bound check protects the index below:
  // once all blocks are lit, further messages do nothing.
  if (msg.getBool(msgkey::checked) != std::optional<bool>(true) || activated_ >= blocks_.size()) return;
  // The nth message activates the nth block from the bottom, whatever the level made active.
  blocks_[activated_]->setActive(true);
  ++activated_;
  const std::size_t left = blocks_.size() - activated_;
  // Five blocks leave 4, 3, 2, 1 and 0 in turn and play the sounds in order; with six, the first
  // two messages both play sMoonCondition1.
  const char* sound = left >= 4   ? "sMoonCondition1"
                      : left == 3 ? "sMoonCondition2"
                      : left == 2 ? "sMoonCondition3"
                      : left == 1 ? "sMoonCondition4"
                                  : "sMoonConditionFinal";
  SoundController::soundsFX().play(sound);
}

}  // namespace orv
