#pragma once
// One block of a totem: a frame animation of four quarter turns that the player turns by
// swiping across it; on release it snaps to the nearest quarter turn. Every redraw raises
// "change" with the angle.
#include <cstdint>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "platform/display/Touch.h"
#include "view/misc/AbstractSprite.h"

namespace orv {

class Block : public AbstractSprite {
 public:
  static constexpr const char* COMPLETE = "block - complete";
  static constexpr double MAX_SPEED = 8;
  static constexpr double SNAP_TIME = 0.25;
  static constexpr double COMPLETE_DELAY_MS = 10;

  // The data of a "change" event.
  struct Change {
    double deg = 0;
    std::string state;
  };

  // `eyesArr`: the colour number of each face as the level file writes it; empty for a block
  // without eyes.
  Block(const std::string& id, std::vector<std::string> listenersArr, const std::string& prefix, Point offset,
        std::uint32_t height, std::uint32_t width, unsigned fps, const std::string& hAlign = "center",
        const std::string& vAlign = "bottom", double scale = 1, std::vector<std::string> eyesArr = {});
  ~Block() override;

  const std::string id;
  const std::uint32_t h, w;
  const std::vector<std::string> listeners;
  const std::vector<std::string> eyesArr;

  double angle() const { return angle_; }
  // Does not redraw.
  void setAngle(double a) { angle_ = a; }
  bool active() const { return active_; }
  // True fades the block in over 0.5 s; false shows it half transparent at once.
  void setActive(bool v);

  void showEyes(const std::string& textureName);
  void hideEyes();

  // Brings the angle into [0, 360), shows its frame and raises "change".
  void redraw(const std::string& state = "");
  // Tweens to the nearest quarter turn; "block - complete" follows 10 ms after its end.
  void snap();
  // One horizontal move of a swipe, in the block's own units.
  void turnBy(double dx);

  const MovieClipExtendedPtr& anim() const { return mc_; }
  double degreesPerFrame() const { return degPerFrame_; }
  const platform::ImagePtr& eyes() const { return eye_; }

 protected:
  void init(Event* e = nullptr) override;
  void stage_removedFromStageHandler(Event* e) override;

 private:
  void touchHandler(platform::TouchEvent& e);
  static double wrap(double a);

  double angle_ = 0;
  double degPerFrame_ = 0;
  bool active_ = false, swipeStarted_ = false;
  MovieClipExtendedPtr mc_;
  platform::ImagePtr eye_;
};

}  // namespace orv
