#pragma once
// A planet that steps along a list of positions, one step per message that has a `checked` key,
// back and forth, and tells its listeners whether the position reached is a correct one.
#include <cstdint>
#include <vector>

#include "GameFwd.h"
#include "engine/data/TweenData.h"
#include "engine/objects/superObjects/SuperObject.h"

namespace orv {

class Image2D;

class Planet : public SuperObject {
 public:
  static constexpr double CORRECT_DELAY_MS = 2000;

  struct Position {
    double x = 0, y = 0;  // tile units, fractions allowed
    bool isCorrect = false;
  };

  Planet(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer, double delay,
         double moveDuration = 1, const std::string& type = "", bool autoUpdate = false);

  void addPosition(const Position& position);
  // The ids "body" and "glow" go into the body container, centred; the glow starts at alpha 0.
  void addContentWithId(const std::string& id, const platform::DisplayObjectPtr& displayObject);
  // Puts the body container on the planet and starts its looping tween.
  void addTweenToBody(const TweenData& tweenData);
  // Puts the body container on the planet without a tween (a planet whose file gives none).
  void addBody();
  void recive(Message& msg) override;

  const std::vector<Position>& positions() const { return positions_; }
  std::uint32_t phase() const { return phase_; }
  bool isMoving() const { return moving_; }
  const AbstractSpritePtr& body() const { return body_; }
  const std::shared_ptr<Image2D>& glow() const { return glow_; }

 protected:
  void init(platform::Event* e = nullptr) override;
  void stage_removedFromStageHandler(platform::Event* e) override;

 private:
  void reached(bool isCorrect);

  double moveDuration_;
  std::uint32_t phase_ = 0;
  bool moving_ = false;
  std::vector<Position> positions_;
  AbstractSpritePtr body_;
  std::shared_ptr<Image2D> glow_;
};

}  // namespace orv
