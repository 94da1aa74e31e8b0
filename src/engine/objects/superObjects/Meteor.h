#pragma once
// A meteor: the first switch message makes it fall from its source point onto its tile and
// explode; its listeners hear of it and the screen is flashed.
#include "GameFwd.h"
#include "engine/objects/superObjects/SuperObject.h"

namespace orv {

class Meteor : public SuperObject {
 public:
  static constexpr const char* DESTROYED = "meteor destroyed";
  static constexpr const char* READY_TO_DESTROY = "meteor ready to destroy";
  static constexpr const char* CHECK_POSSIBILITY_TO_FALL_DOWN = "meteor check posibility to fall down";
  static constexpr double FALL_TIME = 0.6;

  // `sourcePos` in display units of the layer, y pointing down.
  Meteor(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer, double delay,
         platform::Point sourcePos, const std::string& type = "", bool autoUpdate = false, bool visible = true);

  void recive(Message& msg) override;
  // Both start the fall at once (the rules' request that no meteor sends); wait first drops a
  // fall under way.
  void destroy();
  void wait();

  bool isReady() const { return ready_; }
  platform::Point sourcePos() const { return sourcePos_; }
  platform::Point targetPos() const { return targetPos_; }

 protected:
  void stage_removedFromStageHandler(platform::Event* e) override;

 private:
  void fall();
  void explode();

  bool ready_ = true;
  platform::Point sourcePos_, targetPos_;
};

}  // namespace orv
