#pragma once
// A floor tile with two state animations, "blocked" and "unblocked" (roots growing over it and
// drawing back), switched after its delay by messages that carry a checked value, each change
// rewriting its cells and playing one of two sounds in turn.
#include <map>
#include <memory>
#include <string>

#include "GameFwd.h"
#include "engine/objects/tiles/Tile.h"
#include "platform/PlatformFwd.h"

namespace orv {

class TileMask : public Tile {
 public:
  // `maskBitsVisible` is written for a checked message, `maskBitsUnvisible` for an unchecked
  // one; `denialResponse` reverses only which animation a message shows. Delay in seconds.
  TileMask(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
           const std::string& beginState, bool denialResponse, const MaskDirection& maskBitsVisible,
           const MaskDirection& maskBitsUnvisible, double delay, const std::string& type = "", bool autoUpdate = false,
           bool visible = true, bool rootsVisible = true);
  ~TileMask() override;

  // A state animation from the frames of the prefix, stopped and kept (not shown) under `state`.
  void addTileMaskContent(const std::string& state, const std::string& prefix, platform::Point offset, unsigned fps,
                          bool loop);
  // Shows the animation kept under `state`; a state without one leaves the container empty.
  void swapAnim(const std::string& state);
  void recive(Message& msg) override;

  const std::string& beginState() const { return beginState_; }
  bool denialResponse() const { return denialResponse_; }
  bool rootsVisible() const { return rootsVisible_; }
  const MaskDirection& maskBitsVisible() const { return *maskBitsUnblocked_; }
  const MaskDirection& maskBitsUnvisible() const { return *maskBitsBlocked_; }
  MovieClipExtendedPtr stateAnim(const std::string& state) const;
  const MovieClipExtendedPtr& currentAnim() const { return currentAnim_; }
  // The state whose animation is shown ("" when none is).
  const std::string& currentState() const { return currentState_; }
  const platform::SpritePtr& containerAnim() const { return containerAnim_; }

 protected:
  void init(platform::Event* e = nullptr) override;
  void stage_removedFromStageHandler(platform::Event* e) override;

 private:
  static constexpr const char* BLOCKED = "blocked";
  static constexpr const char* UNBLOCKED = "unblocked";

  void applyChange();

  std::string beginState_;
  bool denialResponse_ = false;
  bool rootsVisible_ = true;
  std::map<std::string, MovieClipExtendedPtr> animsRef_dic_;
  MovieClipExtendedPtr currentAnim_;
  std::string currentState_;
  platform::SpritePtr containerAnim_;
};

}  // namespace orv
