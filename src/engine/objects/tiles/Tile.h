#pragma once
// The placed object the player taps: an invisible touch area over the tile's faces, the tap rule
// that asks the mediator for a path, the destination dot, the tutorial marker, a pulsing glow and
// the relay of the walkers' standing and walking notices to the tile's own listeners.
#include <memory>
#include <optional>
#include <string>

#include "GameFwd.h"
#include "engine/data/MaskDirection.h"
#include "engine/objects/primitives/IsoDisplayObject.h"
#include "platform/PlatformFwd.h"
#include "platform/display/Touch.h"

namespace orv {

class Tile : public IsoDisplayObject {
 public:
  static constexpr const char* TILE_SELECT = "tile - selected";
  static constexpr const char* MAKE_PATH = "tile - make path";
  static constexpr const char* CHANGE_ARRAY_COLLISION = "tile - change array collision";

  // Touch movement (tile coordinates) in one report beyond which a touch is no longer a tap.
  static constexpr double TAP_MOVE_LIMIT = 10;

  Tile(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer, double delay = 0,
       const std::string& type = "tile", bool autoUpdate = false, bool visible = true);
  ~Tile() override;

  bool isTile() const override { return true; }

  // True while the destination dot is shown.
  bool isSelected = false;

  virtual void hideDot();
  // Shows the dot and plays "sTileTap".
  virtual void showDot();
  virtual void showMarker(const std::string& description);
  // Fades the marker out after 1 s over 0.5 s and removes it.
  virtual void hideMarker();
  void recive(Message& msg) override;
  virtual platform::ImagePtr addGlowContent(const std::string& textureName, platform::Point offset,
                                            const std::string& hAlign = "left", const std::string& vAlign = "top",
                                            unsigned scale = 1, bool autoAddChild = true);
  // Alpha from alphaBegin to alphaDest over `time` s after `delay` s, back and forth for ever.
  virtual void setupGlow(double time, double delay, double alphaBegin, double alphaDest);

  // Read-outs (tests, derived tiles).
  const MovieClipExtendedPtr& dot() const { return dot_; }
  const platform::SpritePtr& markerContainer() const { return markerCont_; }
  const MovieClipExtendedPtr& markerClip() const { return marker_mc_; }
  const platform::TextFieldPtr& markerText() const { return markerText_; }
  const platform::SpritePtr& glowContainer() const { return glowContainer_; }
  const platform::SpritePtr& touchArea() const { return touchContainer_; }

 protected:
  void init(platform::Event* e = nullptr) override;
  virtual void addTouchArea();
  // An invisible touch area over a tile's top face and its two front faces, `frontHeight` root
  // units tall before the area's vertical halving, for tiles `w` design units wide. Its origin
  // is the top face's upper corner.
  platform::SpritePtr makeFacesArea(double w, double frontHeight) const;
  // The side of the squares that make the faces: the diagonal of a tile in root units, and a
  // little more, so that faces and neighbouring tiles overlap instead of leaving a seam.
  double faceSide(double w) const;
  virtual void touchHandler(platform::TouchEvent& e);
  void stage_removedFromStageHandler(platform::Event* e) override;
  // Tells the rules which cells of the square at `position` the tile now blocks; `state` goes
  // with it (the tile's visibility, a reason, or nothing).
  void sendCollisionCells(Message::Value state, const platform::Point& position, const MaskDirection& mask);
  // The cell rewrite at the tile's own square, with its visibility as the state.
  void sendMask(const MaskDirection& mask);
  // Shows `next` (may be empty) in `container` in place of `current` and plays it on the frame
  // clock. The one it replaces is stopped and hidden but stays in the container: a state
  // animation taken off the stage would dispose itself and could never be shown again.
  static void showStateAnim(platform::Sprite& container, MovieClipExtendedPtr& current, MovieClipExtendedPtr next);

  // The two cell masks a derived tile writes; empty for a plain tile.
  std::optional<MaskDirection> maskBitsUnblocked_, maskBitsBlocked_;

  MovieClipExtendedPtr dot_;
  platform::SpritePtr markerCont_;
  MovieClipExtendedPtr marker_mc_;
  platform::TextFieldPtr markerText_;
  platform::SpritePtr glowContainer_;

 private:
  void removeMarker();
  platform::SpritePtr touchContainer_;
  bool wasMoved_ = false;
};

}  // namespace orv
