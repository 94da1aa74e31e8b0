#pragma once
// A trap animation on a floor tile that switches on and off at a fixed interval after a first
// delay. It only shows: it changes no cell and sends nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "engine/objects/tiles/Tile.h"

namespace orv {

class TrapInterval : public Tile {
 public:
  // `delay` and `pause` are whole seconds.
  TrapInterval(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
               std::uint32_t delay, std::uint32_t pause, const std::string& type = "", bool autoUpdate = false);
  ~TrapInterval() override;

  // The trap animation from a list of frames: not looping, stopped, added to the tile. The
  // alignment and scale arguments are not used; the last call's animation is the trap's.
  virtual MovieClipExtendedPtr addMovieClip2(std::vector<platform::TexturePtr> textures, platform::Point offset,
                                             unsigned fps = 12, const std::string& hAlign = "left",
                                             const std::string& vAlign = "top", unsigned scale = 1);
  // Active from the second frame on, or back to rest on the first; the next change follows
  // after the pause.
  virtual void changeState();

  bool isHidden() const { return isHidden_; }
  std::uint32_t pause() const { return pause_; }
  const MovieClipExtendedPtr& trap() const { return trap_; }

 protected:
  void init(platform::Event* e = nullptr) override;
  void stage_removedFromStageHandler(platform::Event* e) override;

  bool isHidden_ = true;

 private:
  void arm(double ms);

  MovieClipExtendedPtr trap_;
  std::uint32_t pause_ = 0;
};

}  // namespace orv
