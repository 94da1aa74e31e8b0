#pragma once
// A floor tile that a landing meteor destroys (its "destroy" animation and blocked cells, then
// the rules take it out when it is a mate) and that a switch rebuilds when it stayed.
#include <memory>
#include <string>

#include "GameFwd.h"
#include "engine/objects/tiles/Tile.h"
#include "platform/PlatformFwd.h"

namespace orv {

class DestructibleTileType2 : public Tile {
 public:
  static constexpr const char* DESTROY = "destroy";
  static constexpr const char* REBUILD = "rebuild";
  // The state of a landing meteor's message.
  static constexpr const char* METEOR_DESTROYED = "meteor destroyed";
  static constexpr const char* SWITCH_CHANGE_STATE = "switch - change state";

  // `denialResponse` is kept and has no effect.
  DestructibleTileType2(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                        const std::string& beginState, bool denialResponse, const MaskDirection& maskBitsUnblocked,
                        const MaskDirection& maskBitsBlocked, double delay,
                        const std::string& type = "DestructibleTileType2", bool autoUpdate = false,
                        bool visible = true);
  ~DestructibleTileType2() override;

  // The display base's animation, stopped and kept in the content record under its id.
  MovieClipExtendedPtr addMovieClipFromPrefix(const std::string& id, const std::string& prefix, platform::Point offset,
                                              unsigned fps = 12, const std::string& hAlign = "left",
                                              const std::string& vAlign = "top", double scale = 1,
                                              bool addChild = false, bool looped = false) override;
  // Shows the animation kept under `id`; an id without one leaves the container empty.
  void swapAnim(const std::string& id);
  void recive(Message& msg) override;

  bool isDestroyed() const { return isDestroyed_; }
  bool denialResponse() const { return denialResponse_; }
  const std::string& beginState() const { return beginState_; }
  const MovieClipExtendedPtr& currentAnim() const { return currentAnim_; }
  const platform::SpritePtr& containerAnim() const { return containerAnim_; }
  MovieClipExtendedPtr anim(const std::string& id) const;

 protected:
  void init(platform::Event* e = nullptr) override;
  void stage_removedFromStageHandler(platform::Event* e) override;

 private:
  void destroy();
  void rebuild();
  void sendMask(const MaskDirection& mask);
  void animComplete(const std::string& id);

  bool isDestroyed_ = false;
  bool denialResponse_ = false;
  std::string beginState_;
  MovieClipExtendedPtr currentAnim_;
  platform::SpritePtr containerAnim_;
};

}  // namespace orv
