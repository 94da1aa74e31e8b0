#pragma once
// A placed object that walks from tile to tile across the edge cells of its scene's collision
// grid, drawn by an armature from a character file, riding moving platforms and reacting to
// collisions. The hero and the enemies derive from it.
#include <memory>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "engine/mediator/Message.h"
#include "engine/objects/primitives/IsoDisplayObject.h"
#include "platform/PlatformFwd.h"
#include "platform/armature/Armature.h"
#include "platform/armature/ArmatureFactory.h"

namespace orv {

class WalkableObject : public IsoDisplayObject {
 public:
  static constexpr const char* UNLINKED = "WalkableObject unlinked with platform";
  static constexpr const char* WALKING = "WalkableObject is walking";
  static constexpr const char* STANDING = "WalkableObject is standing";
  static constexpr const char* COLLIDING = "WalkableObject is colliding";
  static constexpr const char* LINKED = "WalkableObject linked with platform";
  static constexpr const char* CHANGE_STATE = "WalkableObject changed state";
  static constexpr const char* CHANGE_DIRECTION = "WalkableObject changed direction";

  // The states of the tile a walker rides (the second is spelled as the platforms send it).
  static constexpr const char* PLATFORM_MOVING = "platform moving";
  static constexpr const char* PLATFORM_STANDING = "platfrom standing";

  // Sub-steps a frame may add per second of frame time.
  static constexpr double SUB_STEPS_PER_SECOND = 50;
  // From the cartesian point to the walker's reference point (its feet), design units.
  static constexpr double REF_X = 16, REF_Y = 14;

  // `steps` is the number of sub-steps per tile; 0 is taken as 1 (a step needs at least one).
  // Walkers are always auto-updated.
  WalkableObject(const std::string& id, platform::Point tileIndices, int offset, const IsoLayerPtr& layer,
                 unsigned steps, const std::string& type, const std::string& beginAnimState = "");
  ~WalkableObject() override;

  WalkableObjectPtr selfWalker() { return std::static_pointer_cast<WalkableObject>(shared_from_this()); }

  // The facing, one of "lt", "rt", "rb", "lb".
  std::string face = "lb";

  // Loads the character file at `path` (relative to the application folder). Unsafe paths
  // (absolute, "..", backslashes, NUL) load nothing; the walker then walks without a picture.
  virtual void addWalkableObject(const std::string& path = "");
  virtual void onEnterFrameHandler();
  // Sets the facing from the name and plays that animation when the armature exists.
  virtual void gotoAndPlay(const std::string& behavior);
  virtual void pause();
  virtual void play();
  virtual void smoothBones(const platform::ArmaturePtr& armature, const std::string& smoothing = "trilinear");
  // One step in the direction; refused while walking, colliding or riding a platform.
  virtual void move(platform::Point direction);
  virtual void stop();
  virtual void backToLastPosition();
  void advanceTime(double time) override;
  virtual void collision(const IsoDisplayObjectPtr& other);
  // "lt", "rt", "rb" or "lb" for the current direction ((0, 0) and anything else: "lt").
  virtual std::string directionName() const;
  virtual void stopWalking();

  IsoDisplayObjectPtr linkedPlatformRef() const { return linkedPlatformRef_.lock(); }
  void setLinkedPlatformRef(const IsoDisplayObjectPtr& p) { linkedPlatformRef_ = p; }

  void dispose() override;

  // Read-outs.
  unsigned stepsMoving() const { return stepsMoving_; }
  double stepMovingNo() const { return stepMovingNo_; }
  const platform::Point& direction() const { return direction_; }
  const platform::Point& step() const { return step_; }
  const platform::ArmaturePtr& armature() const { return armature_; }
  bool isPlaying() const { return isPlaying_; }
  bool canSendToMediator() const { return canSendToMediator_; }
  // The reused step report.
  const Message& messageObj() const { return messageObj_; }

 protected:
  virtual void textureCompleteHandler();
  virtual void nextStep();
  virtual void checkCollisionWithOtherWalkable();
  virtual void unlinkedFromThePlatform();
  virtual void walkingFinished();
  virtual void startWalking();
  void startWalkingAnim(const std::string& name);

  // Puts the walker on tile indices at once (cartesian and isometric point, display).
  void placeOn(const platform::Point& tileIndices);
  // The cartesian point of the feet.
  platform::Point referencePoint() const { return {cartPt_.x + REF_X, cartPt_.y + REF_Y}; }
  // Follows the platform: the projection of its feet point at its height, its tile indices.
  void followPlatform(const IsoDisplayObject& platform);
  void sendStepReport();

  unsigned stepsMoving_ = 1;
  double stepMovingNo_ = 0;
  platform::Point direction_;
  platform::Point step_;
  std::vector<std::string> directions_arr_{"lt", "rt", "rb", "lb"};
  std::weak_ptr<IsoDisplayObject> linkedPlatformRef_;
  platform::TimerId walkingTimeout_ = 0;
  std::unique_ptr<platform::ArmatureFactory> factory_;
  platform::ArmaturePtr armature_;
  platform::DisplayObjectPtr walkableObject_spr_;
  std::string beginAnimState_;
  bool isPlaying_ = false;
  bool canSendToMediator_ = true;
  Message messageObj_;
};

}  // namespace orv
