#pragma once
// Base of the puzzle objects that stand on a tile but take no taps (sky objects, totems, bells,
// the sound board, energy sources): they react to messages only. Keeps frame animations by id
// and shows one of them at a time in a container of its own.
#include <memory>
#include <string>

#include "GameFwd.h"
#include "engine/objects/tiles/Tile.h"
#include "platform/PlatformFwd.h"

namespace orv {

class SuperObject : public Tile {
 public:
  static constexpr const char* COMPLETE = "super object completed";
  static constexpr const char* FLASH_SCREEN = "flash screen";
  // The order of a switch (and of a meteor) that changed its state.
  static constexpr const char* SWITCH_CHANGE_STATE = "switch - change state";

  SuperObject(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer, double delay,
              const std::string& type = "", bool autoUpdate = false, bool visible = true);
  ~SuperObject() override;

  // The frame-animation helper; the animation is also kept under `id` in the content table.
  MovieClipExtendedPtr addMovieClipFromPrefix(const std::string& id, const std::string& prefix, Point offset,
                                              unsigned fps = 12, const std::string& hAlign = "left",
                                              const std::string& vAlign = "top", double scale = 1,
                                              bool addChild = false, bool looped = false) override;
  // The animation kept under `id`, or nothing.
  MovieClipExtendedPtr movieClip(const std::string& id) const;
  const MovieClipExtendedPtr& currentAnim() const { return currentAnim_; }

 protected:
  void init(platform::Event* e = nullptr) override;
  // The tile area of a puzzle object never asks for a path.
  void touchHandler(platform::TouchEvent& e) override;
  // Shows `mc` from its first frame in the animation container, in place of the current one.
  void swapAnim(const MovieClipExtendedPtr& mc);
  // The end of a moon or a sun, after its camera delay: the camera there and back, the flash,
  // the listeners told; then every child goes (the object stays on its layer).
  void startCompletion();
  virtual void beforeCompletionClears() {}
  // Plays the object's own sound when it has one, else `fallback` (empty: none).
  void playOwnSoundOr(const std::string& fallback) const;

  platform::SpritePtr animContainer_;
  MovieClipExtendedPtr currentAnim_;
  platform::TimerId superTimeout_ = 0;
};

}  // namespace orv
