#pragma once
// The view shared by the layers of the active scene: a position the layers follow (each by its
// own ratio) and a zoom they add to their base scale. Follows its target, pans and pinches with
// touches, clamps its own moves to the scene's range and performs scripted moves.
#include <functional>
#include <memory>
#include <optional>

#include "GameFwd.h"
#include "engine/data/CameraData.h"
#include "platform/PlatformFwd.h"
#include "platform/display/Geom.h"
#include "platform/events/EventDispatcher.h"

namespace orv::platform {}

namespace orv {

class IsoCamera : public std::enable_shared_from_this<IsoCamera> {
 public:
  static constexpr const char* INTERACTION = "camera action";
  static constexpr const char* MOVE_TO_POINT = "camera move to point";
  static constexpr const char* MOVE_AND_BACK = "camera move to point and back";
  static constexpr double MAX_ZOOM_IN = 0.75;

  IsoCamera();
  // Listens to the application's stage (none without an application); call once owned by a
  // shared_ptr.
  static IsoCameraPtr create();
  // Listens to the given stage (tests).
  static IsoCameraPtr create(const platform::StagePtr& stage);
  ~IsoCamera();

  // Changed only by the camera's own tweens (and tests).
  platform::Point& position() { return position_; }
  const platform::Point& position() const { return position_; }
  double zoom() const { return zoom_; }
  void setZoom(double z);
  std::optional<double> maxZoomOut;
  bool freeCamera = true;

  void refresh();
  void zoomInOut(double zoom, double time = 1);
  void moveTo(double xDest, double yDest, double time = 0.5);
  void panBy(double xBy, double yBy, double time = 0.5);
  // Both store the start position in the record's `from` (a const record is left alone).
  void moveToPointAndBack(CameraData& cameraData);
  void moveToPointAndBack(const CameraData& cameraData);
  void moveToPoint(CameraData& cameraData, bool withUnlock = false);
  void moveToPoint(const CameraData& cameraData, bool withUnlock = false);
  void advanceTime(double time);

  IsoDisplayObjectPtr lookAt() const { return lookAt_.lock(); }
  void setLookAt(const IsoDisplayObjectPtr& target);
  bool isHandy() const { return isHandy_; }
  void setIsHandy(bool v);
  bool isBlocked() const { return isBlocked_; }
  void unlock();
  void lock();
  const platform::Point& offset() const { return offset_; }
  void setRange(const platform::Rectangle& r) { range_ = r; }
  const platform::Rectangle& range() const { return range_; }
  void freeze();
  void unfreeze();
  bool isFrozen() const { return !touchListener_; }
  void dispose();

 private:
  struct Impl;
  void onTouch(platform::Event& e);
  void startListening();
  void stopListening();
  void killPositionTweens();
  void tweenPosition(platform::Point dest, double time, double delay, bool overwrite, std::function<void()> done);
  platform::Point position_{0, 0};
  double zoom_ = 1;
  platform::Rectangle range_;
  std::weak_ptr<IsoDisplayObject> lookAt_;
  platform::Point offset_{0, 0};
  bool isHandy_ = false, isBlocked_ = false;
  platform::ListenerId touchListener_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orv
