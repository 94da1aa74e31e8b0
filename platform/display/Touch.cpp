/*
 * Answers which touches concern a display object and where they are in its coordinates. TouchEvent
 * filters its stored touches by phase and then by Touch::isTouching, which climbs the parent chain
 * from the touch's target. Positions are kept in global coordinates and converted on request, so a
 * result reflects the object's transform at the time of the call.
 */
#include "platform/display/Touch.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"

namespace orv::platform {

namespace {

// True when `obj` is `ancestor` or lies inside it.
bool isWithin(const DisplayObject* obj, const DisplayObject* ancestor) {
  for (const DisplayObject* o = obj; o; o = o->parentRaw())
    if (o == ancestor) return true;
  return false;
}

Point toSpace(const DisplayObject* space, double gx, double gy) {
  if (!space) return {gx, gy};
  return space->globalToLocal({gx, gy});
}

}  // namespace

Point Touch::getLocation(const DisplayObject* space) const { return toSpace(space, globalX, globalY); }

Point Touch::getPreviousLocation(const DisplayObject* space) const {
  return toSpace(space, previousGlobalX, previousGlobalY);
}

// Both points are converted before subtracting, because converting the bare difference would also
// apply the space's offset.
Point Touch::getMovement(const DisplayObject* space) const { return getLocation(space) - getPreviousLocation(space); }

bool Touch::isTouching(const DisplayObject* obj) const {
  // The lock keeps the target alive during the climb; a target already destroyed touches nothing.
  auto t = target.lock();
  return t && obj && isWithin(t.get(), obj);
}

TouchEvent::TouchEvent(std::vector<Touch> touches, bool, bool)
    : Event(Event::TOUCH, true), touches_(std::move(touches)) {}

std::vector<Touch> TouchEvent::getTouches(const DisplayObject* target, std::optional<TouchPhase> phase) const {
  std::vector<Touch> out;
  for (const Touch& t : touches_) {
    if (phase && t.phase != *phase) continue;
    // A null target matches no touch, so the result is then empty.
    if (t.isTouching(target)) out.push_back(t);
  }
  return out;
}

std::optional<Touch> TouchEvent::getTouch(const DisplayObject* target, std::optional<TouchPhase> phase) const {
  for (const Touch& t : touches_) {
    if (phase && t.phase != *phase) continue;
    if (t.isTouching(target)) return t;
  }
  return std::nullopt;
}

}  // namespace orv::platform
