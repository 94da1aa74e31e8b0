#pragma once
// A floor tile the hero can cross once: when he sets off from it, it blocks its cells at once,
// crumbles half a second later and, when its animation ends, asks the rules to take it out.
#include <memory>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "engine/objects/tiles/Tile.h"

namespace orv {

class DestructibleTile : public Tile {
 public:
  // Seconds between setting off and the collapse animation.
  static constexpr double COLLAPSE_DELAY = 0.5;

  // `delay` is kept and not used.
  DestructibleTile(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                   double delay, const std::string& type = "", bool autoUpdate = false);
  ~DestructibleTile() override;

  // The collapse animation from a list of frames: not looping, stopped, added to the tile. The
  // alignment and scale arguments are not used; the last call's animation is the one played.
  virtual MovieClipExtendedPtr addMovieClip2(std::vector<platform::TexturePtr> textures, platform::Point offset,
                                             unsigned fps = 12, const std::string& hAlign = "left",
                                             const std::string& vAlign = "top", unsigned scale = 1);
  void recive(Message& msg) override;

  bool heroOnTile() const { return heroOnTile_; }
  bool isCollapsing() const { return !isVisible_; }
  const MovieClipExtendedPtr& content() const { return content_; }

 protected:
  void stage_removedFromStageHandler(platform::Event* e) override;

 private:
  void collapse();
  void playCollapse();
  void contentComplete();

  MovieClipExtendedPtr content_;
  bool heroOnTile_ = false;
  bool removalSent_ = false;
};

}  // namespace orv
