#include "engine/objects/walkable/WalkableObject.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/app/Application.h"
#include "platform/armature/WorldClock.h"
#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweens.h"

namespace orv {

using namespace platform;

namespace {

bool hasPart(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The one application folder of the run, the one the level files come from.
std::string applicationFolder() { return Runtime::applicationDirectory(); }

// A tile index as a cell coordinate; fractional or absurd indices name no cell.
bool cellOf(double v, std::int64_t& out) {
  if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 1e9) return false;
  out = static_cast<std::int64_t>(v);
  return true;
}

}  // namespace

WalkableObject::WalkableObject(const std::string& id, Point tileIndices, int offset, const IsoLayerPtr& layer,
                               unsigned steps, const std::string& type, const std::string& beginAnimState)
    : IsoDisplayObject(id, tileIndices, offset, layer, 0, type, true, true),
      // Zero sub-steps would divide the tile by zero: one sub-step is the least a step can take.
      stepsMoving_(std::max(1u, steps)),
      beginAnimState_(beginAnimState) {
  state_ = UNLINKED;
  nextTileIndices_ = tileIndices;
}

WalkableObject::~WalkableObject() {
  if (armature_) WorldClock::clock()->remove(armature_.get());
}

void WalkableObject::addWalkableObject(const std::string& path) {
  // A character path from a level file must stay inside the application folder.
  if (!paths::isConfinedRelative(path)) {
    platform::logWarning("WalkableObject : addWalkableObject - refused path \"%s\"", path.c_str());
    return;
  }
  std::string dir = applicationFolder();
  std::string full = dir.empty() ? path : dir + "/" + path;
  if (factory_) factory_->dispose();
  factory_ = std::make_unique<ArmatureFactory>();
  auto weak = weakSelf(this);
  factory_->loadFile(full, [weak, full](bool ok) {
    auto self = weak.lock();
    if (!self || self->isDisposed()) return;
    if (!ok) {
      platform::logWarning("WalkableObject : textureCompleteHandler - cannot load %s", full.c_str());
      return;
    }
    self->textureCompleteHandler();
  });
}

void WalkableObject::textureCompleteHandler() {
  if (!factory_ || isDisposed()) return;
  armature_ = factory_->buildArmature("char_movement_set");
  if (!armature_) return;
  // Played on the armature directly: the facing keeps its default.
  armature_->animation().play(beginAnimState_.empty() ? std::string("stand_rb") : beginAnimState_);
  walkableObject_spr_ = armature_->display();
  if (walkableObject_spr_) {
    walkableObject_spr_->setPosition(29.0 * scaleFactor_, 34.0 * scaleFactor_);
    walkableObject_spr_->setTouchable(false);
    addChild(walkableObject_spr_);
  }
  play();
}

void WalkableObject::onEnterFrameHandler() { WorldClock::clock()->advanceTime(-1); }

void WalkableObject::gotoAndPlay(const std::string& behavior) {
  for (const auto& d : directions_arr_) {
    if (hasPart(behavior, ("_" + d).c_str())) {
      face = d;
      break;
    }
  }
  if (armature_) armature_->animation().play(behavior);
}

void WalkableObject::pause() {
  if (armature_) WorldClock::clock()->remove(armature_.get());
  isPlaying_ = false;
}

void WalkableObject::play() {
  if (!armature_) return;
  if (!WorldClock::clock()->contains(armature_.get())) WorldClock::clock()->add(armature_);
  isPlaying_ = true;
}

void WalkableObject::smoothBones(const ArmaturePtr& armature, const std::string& smoothing) {
  if (!armature) return;
  for (const auto& slot : armature->slots()) {
    if (!slot) continue;
    if (auto img = std::dynamic_pointer_cast<Image>(slot->currentDisplay())) img->smoothing = smoothing != "none";
    if (auto child = slot->childArmature()) smoothBones(child, smoothing);
  }
}

void WalkableObject::move(Point direction) {
  if (state_ == WALKING || state_ == COLLIDING || state_ == LINKED) return;
  direction_ = direction;
  nextStep();
}

void WalkableObject::nextStep() {
  auto l = layer();
  auto sc = l ? l->scene() : nullptr;
  if (!sc) return;
  std::int64_t cx = 0, cy = 0;
  // An edge outside the grid (or between no two tiles) reads as blocked.
  if (!cellOf(2 * tileIndices_.x + direction_.x, cx) || !cellOf(2 * tileIndices_.y + direction_.y, cy)) return;
  if (!sc->collisionArr().isOpen(cx, cy)) return;
  // The cartesian tile is a square of side tileWidth on both axes (the layer's projection and
  // the snap at the step's end use it), so a y step must cover tileWidth too: with a shorter
  // one the feet never cross into the next tile and the end of the step snaps the walker back.
  step_ = Point(direction_.x * l->tileWidth() / stepsMoving_, direction_.y * l->tileWidth() / stepsMoving_);
  lastTileIndices_ = tileIndices_;
  nextTileIndices_ = Point(tileIndices_.x + direction_.x, tileIndices_.y + direction_.y);
  startWalking();
}

void WalkableObject::startWalking() {
  auto keep = sharedSelf(this);
  // Without a character (not loaded yet, or missing) the walker steps as from standing.
  std::string last = armature_ ? armature_->animation().lastAnimationName() : std::string("stand");
  std::string d = directionName();
  if (hasPart(last, "block")) {
    gotoAndPlay("block_" + d + "_end");
    clearTimeout(walkingTimeout_);
    std::weak_ptr<WalkableObject> weak = keep;
    std::string name = "walk_" + d + "_start";
    walkingTimeout_ = setTimeout(
        [weak, name] {
          if (auto self = weak.lock()) self->startWalkingAnim(name);
        },
        600, this);
  } else if (hasPart(last, "stand") || hasPart(last, "end")) {
    clearTimeout(walkingTimeout_);
    startWalkingAnim("walk_" + d + "_start");
  } else {
    startWalkingAnim("walk_" + d);
  }
  if (!visible() && !isDisposed()) {
    isVisible_ = true;
    tween::to(keep, 0.25, {{"autoAlpha", 1}});
  }
}

void WalkableObject::startWalkingAnim(const std::string& name) {
  auto keep = sharedSelf(this);
  state_ = WALKING;
  stepMovingNo_ = 0;
  clearTimeout(walkingTimeout_);
  walkingTimeout_ = 0;
  gotoAndPlay(name);
  messageObj_.set(msgkey::state, WALKING);
  sendStepReport();
}

void WalkableObject::sendStepReport() {
  if (canSendToMediator_) send(messageObj_);
}

void WalkableObject::placeOn(const Point& tileIndices) { setTileIndices(tileIndices); }

void WalkableObject::followPlatform(const IsoDisplayObject& platform) {
  auto l = layer();
  Point feet(platform.cartPt().x + REF_X, platform.cartPt().y + REF_Y);
  isoPt_ = l ? l->convertCartToIso(feet, platform.isoPt().z)
             : Point3(feet.x - feet.y, (feet.x + feet.y) / 2, platform.isoPt().z);
  tileIndices_ = platform.tileIndices();
}

void WalkableObject::advanceTime(double time) {
  auto keep = sharedSelf(this);
  auto l = layer();
  // 50 sub-steps per second of frame time; a step never takes more than the sub-steps it has
  // left, so a long frame ends the step on the tile whose edge was tested instead of carrying
  // the walker across further, untested edges.
  double n = (std::isfinite(time) && time > 0) ? time * SUB_STEPS_PER_SECOND : 0;

  auto platform = linkedPlatformRef_.lock();
  if (!platform && state_ == LINKED) {
    // The ridden platform is gone: stand where the walker is.
    linkedPlatformRef_.reset();
    state_ = UNLINKED;
  }

  if (!platform) {
    if (state_ == WALKING && stepMovingNo_ < stepsMoving_) {
      auto tile = l ? l->getTile(num::toInt32(tileIndices_.x), num::toInt32(tileIndices_.y)) : nullptr;
      auto next = l ? l->getTile(num::toInt32(nextTileIndices_.x), num::toInt32(nextTileIndices_.y)) : nullptr;
      if (!tile || !next) {
        placeOn(lastTileIndices_);
        stop();
      } else {
        checkCollisionWithOtherWalkable();
        // A collision has ended the step already: the walker does not move on in this frame.
        if (state_ == WALKING && !isDisposed()) {
          double k = std::min(n, static_cast<double>(stepsMoving_) - stepMovingNo_);
          stepMovingNo_ += k;
          cartPt_ = cartPt_ + step_ * k;
          Point ref = referencePoint();
          isoPt_ = l->convertCartToIso(ref, tile->isoPt().z);
          tileIndices_ = l->getTileIndices(ref);
          if (stepMovingNo_ >= stepsMoving_) walkingFinished();
        }
      }
    } else {
      IsoDisplayObjectPtr tile;
      if (state_ == WALKING) {
        tile = l ? l->getTile(num::toInt32(nextTileIndices_.x), num::toInt32(nextTileIndices_.y)) : nullptr;
        if (!tile) {
          placeOn(lastTileIndices_);
          stop();
          return;
        }
      }
      if (!tile && l) tile = l->getTile(num::toInt32(tileIndices_.x), num::toInt32(tileIndices_.y));
      if (tile && l) {
        // The walker stands at the height of whatever is under it, so it rises and sinks with lifts.
        isoPt_ = l->convertCartToIso(referencePoint(), tile->isoPt().z);
        offsetY_ = num::toInt32(tile->isoPt().z);
        if (tile->state() == PLATFORM_MOVING) {
          linkedPlatformRef_ = tile;
          followPlatform(*tile);
          state_ = LINKED;
        }
      }
    }
  } else if (platform->state() == PLATFORM_MOVING) {
    followPlatform(*platform);
  } else if (platform->state() == PLATFORM_STANDING) {
    unlinkedFromThePlatform();
  }

  if (isPlaying_ && armature_) WorldClock::clock()->advanceTime(-1);
  IsoDisplayObject::advanceTime(time);
}

void WalkableObject::checkCollisionWithOtherWalkable() {}

void WalkableObject::unlinkedFromThePlatform() {
  auto platform = linkedPlatformRef_.lock();
  if (platform) {
    cartPt_ = platform.get()->cartPt();
    const Point3& p = platform->isoPt();
    isoPt_ = Point3(p.x + (REF_X - REF_Y), p.y + (REF_X + REF_Y) / 2, p.z);
    tileIndices_ = platform->tileIndices();
  }
  state_ = UNLINKED;
  linkedPlatformRef_.reset();
}

void WalkableObject::walkingFinished() {
  auto keep = sharedSelf(this);
  if (auto l = layer()) cartPt_ = l->getCartFromTileIndices(tileIndices_);
  lastTileIndices_ = tileIndices_;
  clearTimeout(walkingTimeout_);
  std::weak_ptr<WalkableObject> weak = keep;
  std::string name = "walk_" + directionName() + "_end";
  walkingTimeout_ = setTimeout(
      [weak, name] {
        if (auto self = weak.lock()) self->gotoAndPlay(name);
      },
      100, this);
  state_ = STANDING;
  messageObj_.set(msgkey::state, STANDING);
  messageObj_.set(msgkey::order, CHANGE_STATE);
  sendStepReport();
}

void WalkableObject::stop() { walkingFinished(); }

void WalkableObject::stopWalking() {}

void WalkableObject::collision(const IsoDisplayObjectPtr&) {
  auto keep = sharedSelf(this);
  state_ = COLLIDING;
  if (canSendToMediator_) {
    Message m;
    m.setObject(msgkey::sender, keep);
    m.set(msgkey::state, COLLIDING);
    m.set(msgkey::order, "clear path");
    send(m);
  }
  stop();
}

void WalkableObject::backToLastPosition() {
  auto keep = sharedSelf(this);
  state_ = COLLIDING;
  auto l = layer();
  Point dest =
      l ? l->getCartFromTileIndices(lastTileIndices_) : Point(lastTileIndices_.x * 32, lastTileIndices_.y * 32);
  auto target = tween::Target::custom(keep,
                                      {{"x", {[this] { return cartPt_.x; }, [this](double v) { cartPt_.x = v; }}},
                                       {"y", {[this] { return cartPt_.y; }, [this](double v) { cartPt_.y = v; }}}},
                                      &cartPt_);
  std::weak_ptr<WalkableObject> weak = keep;
  tween::to(target, 0.25, {{"x", dest.x}, {"y", dest.y}}, {.ease = "Linear.easeNone", .onComplete = [weak] {
                                                             auto self = weak.lock();
                                                             if (!self || self->isDisposed()) return;
                                                             self->placeOn(self->lastTileIndices_);
                                                             self->state_ = STANDING;
                                                           }});
}

std::string WalkableObject::directionName() const {
  double dx = direction_.x, dy = direction_.y;
  double index = (dx != 0 ? dx + 1 : 0) + (dy != 0 ? dy + 2 : 0);
  // Only the four unit directions (and none) name an entry.
  if (!(index >= 0 && index <= 3) || index != std::floor(index)) return directions_arr_[0];
  return directions_arr_[static_cast<std::size_t>(index)];
}

void WalkableObject::dispose() {
  if (isDisposed()) return;
  auto keep = shared_from_this();
  Timers::instance().clearTimeoutsOf(this);
  walkingTimeout_ = 0;
  tween::killTweensOfKey(&cartPt_);
  tween::killTweensOf(static_cast<const DisplayObject*>(this));
  if (armature_) {
    WorldClock::clock()->remove(armature_.get());
    armature_->dispose();
  }
  if (walkableObject_spr_) walkableObject_spr_->removeFromParent(true);
  walkableObject_spr_.reset();
  armature_.reset();
  isPlaying_ = false;
  if (factory_) factory_->dispose();
  linkedPlatformRef_.reset();
  IsoDisplayObject::dispose();
}

}  // namespace orv
