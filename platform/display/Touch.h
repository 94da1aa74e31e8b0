#pragma once
// Touches: one per finger, with phases. A touch stays with the object where it began.
#include <memory>
#include <optional>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/display/Geom.h"
#include "platform/events/Event.h"

namespace orv::platform {

enum class TouchPhase { Hover, Began, Moved, Stationary, Ended };

struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  double globalX = 0, globalY = 0;
  double previousGlobalX = 0, previousGlobalY = 0;
  int tapCount = 1;
  double timestamp = 0;
  std::weak_ptr<DisplayObject> target;

  // Location in `space`'s coordinates (nullptr: stage coordinates).
  Point getLocation(const DisplayObject* space) const;
  Point getPreviousLocation(const DisplayObject* space) const;
  // Movement since the previous report, in `space`'s coordinates.
  Point getMovement(const DisplayObject* space) const;
  bool isTouching(const DisplayObject* obj) const;
};

// Raised (bubbling) on the target of the touches and its ancestors. `touches` are the touches of
// this report whose target is within the current receiver; the event lists all fingers.
class TouchEvent : public Event {
 public:
  TouchEvent(std::vector<Touch> touches, bool shift = false, bool ctrl = false);
  const std::vector<Touch>& allTouches() const { return touches_; }
  // The touches whose target is `target` or inside it, optionally of one phase only.
  std::vector<Touch> getTouches(const DisplayObject* target, std::optional<TouchPhase> phase = std::nullopt) const;
  // The first such touch, if any.
  std::optional<Touch> getTouch(const DisplayObject* target, std::optional<TouchPhase> phase = std::nullopt) const;

 private:
  std::vector<Touch> touches_;
};

}  // namespace orv::platform
