/*
 * Keeps one position and one zoom, changed by target following, touches and scripted moves.
 * Following and panning go through moveTo, which clamps to the range and is refused while the
 * camera is blocked; scripted moves tween the position directly and are not clamped. Two flags
 * decide who is in charge: handy stops the following, blocked stops panning as well. Position
 * tweens share one key, so starting a move first ends the one before it.
 */
#include "engine/IsoCamera.h"

#include <cmath>

#include "engine/objects/primitives/IsoDisplayObject.h"
#include "engine/scene/IsoLayer.h"
#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "platform/display/Touch.h"
#include "platform/tween/Tweens.h"

namespace orv {

using namespace platform;

struct IsoCamera::Impl {
  std::weak_ptr<Stage> stage;
};

IsoCamera::IsoCamera() : impl_(std::make_unique<Impl>()) {}

IsoCamera::~IsoCamera() { stopListening(); }

IsoCameraPtr IsoCamera::create() {
  auto* app = Application::instance();
  return create(app ? app->stagePtr() : nullptr);
}

IsoCameraPtr IsoCamera::create(const StagePtr& stage) {
  auto cam = std::make_shared<IsoCamera>();
  cam->impl_->stage = stage;
  // Listening needs a weak pointer to the camera, so it starts here, once a shared_ptr owns it,
  // and not in the constructor.
  cam->startListening();
  return cam;
}

void IsoCamera::startListening() {
  if (touchListener_) return;
  auto stage = impl_->stage.lock();
  if (!stage) return;
  auto weak = weakSelf(this);
  touchListener_ = stage->addEventListener(Event::TOUCH, [weak](Event& e) {
    if (auto self = weak.lock()) self->onTouch(e);
  });
}

void IsoCamera::stopListening() {
  if (!touchListener_) return;
  if (auto stage = impl_->stage.lock()) stage->removeEventListener(Event::TOUCH, touchListener_);
  touchListener_ = 0;
}

// Cuts off touches only; following and running tweens go on.
void IsoCamera::freeze() { stopListening(); }
void IsoCamera::unfreeze() { startListening(); }
void IsoCamera::dispose() { stopListening(); }

// Clamps to maxZoomOut below, when set, and MAX_ZOOM_IN above. With a limit of -0.3, a zoom of
// -0.5 becomes -0.3 and the initial 1 becomes 0.75.
void IsoCamera::setZoom(double z) {
  // A NaN would stick in the zoom and from there in every layer's scale.
  if (std::isnan(z)) return;
  if (maxZoomOut && z < *maxZoomOut) {
    z = *maxZoomOut;
  } else if (z > MAX_ZOOM_IN) {
    z = MAX_ZOOM_IN;
  }
  zoom_ = z;
}

// Applies the limits again to the current zoom, needed after maxZoomOut has changed.
void IsoCamera::refresh() { setZoom(zoom_); }

void IsoCamera::zoomInOut(double zoom, double time) {
  // The zoom has its own key, so ending its tween leaves a running move alone.
  tween::killTweensOfKey(this);
  // Written as a negation so that a NaN time also sets the zoom at once.
  if (!(time > 0)) {
    setZoom(zoom);
    return;
  }
  auto target = tween::Target::custom(shared_from_this(),
                                      {{"zoom", {[this] { return zoom_; }, [this](double v) { setZoom(v); }}}}, this);
  tween::to(target, time, {{"zoom", zoom}});
}

void IsoCamera::killPositionTweens() { tween::killTweensOfKey(&position_); }

void IsoCamera::tweenPosition(Point dest, double time, double delay, bool overwrite, std::function<void()> done) {
  auto target = tween::Target::custom(shared_from_this(),
                                      {{"x", {[this] { return position_.x; }, [this](double v) { position_.x = v; }}},
                                       {"y", {[this] { return position_.y; }, [this](double v) { position_.y = v; }}}},
                                      &position_);
  tween::MotionOptions options;
  options.delay = delay;
  options.overwrite = overwrite;
  options.onComplete = std::move(done);
  tween::to(target, time, {{"x", dest.x}, {"y", dest.y}}, std::move(options));
}

// The range holds limits, not a size: x and y are the highest position, width and height the
// lowest. With x = 100 and width = -300, a destination of 150 becomes 100 and -400 becomes -300.
void IsoCamera::moveTo(double xDest, double yDest, double time) {
  if (isBlocked_) return;
  if (xDest > range_.x) {
    xDest = range_.x;
  } else if (xDest < range_.width) {
    xDest = range_.width;
  }
  if (yDest > range_.y) {
    yDest = range_.y;
  } else if (yDest < range_.height) {
    yDest = range_.height;
  }
  killPositionTweens();
  tweenPosition({xDest, yDest}, time, 0, true, nullptr);
}

// The step shrinks as the zoom grows: an xBy of 100 moves the position by 50 at zoom 0 and by 25
// at zoom 1.
void IsoCamera::panBy(double xBy, double yBy, double time) {
  const double divisor = (zoom_ + 1) * 2;
  // Only a zoom of -1 (possible while no zoom-out limit is set) gives 0 here.
  if (divisor == 0) return;
  moveTo(position_.x + xBy / divisor, position_.y + yBy / divisor, time);
}

void IsoCamera::moveToPointAndBack(CameraData& c) {
  isBlocked_ = true;
  c.from = position_;
  const Point from = c.from;
  const Point dest{c.to.x - offset_.x, c.to.y};
  killPositionTweens();
  tweenPosition(dest, c.time, c.delay, true, nullptr);
  auto weak = weakSelf(this);
  // Waits through the first move and the stay; must not take the first move's properties.
  tweenPosition(from, c.time, c.delay + c.time + c.pause, false, [weak] {
    if (auto self = weak.lock()) self->unlock();
  });
}

void IsoCamera::moveToPointAndBack(const CameraData& cameraData) {
  CameraData copy = cameraData;
  moveToPointAndBack(copy);
}

void IsoCamera::moveToPoint(CameraData& c, bool withUnlock) {
  // Ending the position's tweens below drops the pending move back of a move-and-back, whose
  // completion is the only unlock: the block ends with it, or the camera would stay blocked
  // (no follow, no panning) for the rest of the chapter.
  if (isBlocked_) isBlocked_ = false;
  // Must follow the unblocking above, since setIsHandy is ignored while blocked. It keeps
  // advanceTime from replacing this move with a following one; without withUnlock it stays set
  // after arrival.
  setIsHandy(true);
  c.from = position_;
  const Point dest{c.to.x - offset_.x, c.to.y};
  killPositionTweens();
  std::function<void()> done;
  if (withUnlock) {
    auto weak = weakSelf(this);
    done = [weak] {
      if (auto self = weak.lock()) self->unlock();
    };
  }
  tweenPosition(dest, c.time, c.delay, true, std::move(done));
}

void IsoCamera::moveToPoint(const CameraData& cameraData, bool withUnlock) {
  CameraData copy = cameraData;
  moveToPoint(copy, withUnlock);
}

void IsoCamera::advanceTime(double) {
  if (!freeCamera || isBlocked_ || isHandy_) return;
  auto target = lookAt_.lock();
  if (!target) return;
  // The position runs against the target's coordinates. Each call restarts a half-second tween
  // from the current position, so the camera trails the target smoothly.
  moveTo(-target->x() - offset_.x, -target->y() + target->pivotY() - offset_.y);
}

// The offset is computed once, from the layer the target is on now; a null target or one without a
// layer keeps the old offset.
void IsoCamera::setLookAt(const IsoDisplayObjectPtr& target) {
  lookAt_ = target;
  if (!target) return;
  if (auto layer = target->layer()) {
    offset_ = {layer->offset().x + layer->tileWidth() * 1.5, layer->tileHeight() * 2 + layer->offset().y};
  }
}

void IsoCamera::setIsHandy(bool v) {
  if (isBlocked_) return;
  isHandy_ = v;
  if (!v) killPositionTweens();
}

void IsoCamera::unlock() {
  // Cleared first, or setIsHandy would return early and following would not resume.
  isBlocked_ = false;
  setIsHandy(false);
}

void IsoCamera::lock() {
  isBlocked_ = true;
  setIsHandy(true);
}

void IsoCamera::onTouch(Event& e) {
  auto* te = dynamic_cast<TouchEvent*>(&e);
  if (!te) return;
  auto keep = shared_from_this();
  auto stage = impl_->stage.lock();
  const std::vector<Touch> touches = stage ? te->getTouches(stage.get()) : te->allTouches();
  if (touches.size() == 1) {
    const Touch& t = touches[0];
    if (t.phase == TouchPhase::Began) {
      // A finger down takes the camera from its target, and lifting it does not give it back here.
      setIsHandy(true);
    } else if (t.phase == TouchPhase::Moved) {
      const Point m = t.getMovement(nullptr);
      panBy(m.x * 20, m.y * 20);
    }
  } else if (touches.size() == 2 && touches[0].phase == TouchPhase::Moved) {
    const Touch& a = touches[0];
    const Touch& b = touches[1];
    const double now = Point::distance({a.globalX, a.globalY}, {b.globalX, b.globalY});
    const double before =
        Point::distance({a.previousGlobalX, a.previousGlobalY}, {b.previousGlobalX, b.previousGlobalY});
    // Two fingers at one point give no ratio (a division by zero): wait for them to part.
    if (!(before > 0)) return;
    const double r = now / before;
    if (!std::isfinite(r)) return;
    // Adds the relative change in finger distance: from 100 to 110 the zoom rises by 0.1.
    setZoom(zoom_ + r - 1);
  }
}

}  // namespace orv
