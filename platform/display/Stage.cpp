/*
 * Decides when the picture must be drawn again and turns finger reports into touch events. A
 * drawing is due when the stage's own flag is set or when a counter shared by all stages has moved
 * since this stage last looked. Finger reports pass through report(), which brings the touch table
 * up to date before it calls listeners, so a listener that calls back into the stage finds it
 * consistent.
 */
#include "platform/display/Stage.h"

#include <atomic>

namespace orv::platform {

namespace {

// Each stage compares this with its own last seen value, so one stage's drawing does not hide a
// change from another.
std::atomic<std::uint64_t> outsideChanges{0};
std::uint64_t generation = 1;  // 0 is no object's: every object starts unreported

}  // namespace

Stage::Stage(double width, double height, std::uint32_t color)
    : stageWidth_(width), stageHeight_(height), color_(color & 0xFFFFFF) {
  isStage_ = true;
}

void Stage::setStageSize(double w, double h) {
  if (stageWidth_ == w && stageHeight_ == h) return;
  stageWidth_ = w;
  stageHeight_ = h;
  setRequiresRedraw();
}

void Stage::setColor(std::uint32_t rgb) {
  // The top byte is masked off before comparing: 0xFF112233 and 0x112233 are the same colour and
  // cause no redraw.
  if (color_ == (rgb & 0xFFFFFF)) return;
  color_ = rgb & 0xFFFFFF;
  setRequiresRedraw();
}

void Stage::requireRedrawOfAll() { outsideChanges.fetch_add(1, std::memory_order_relaxed); }

bool Stage::requiresRedraw() const {
  return changed_ || outsideChangesSeen_ != outsideChanges.load(std::memory_order_relaxed);
}

void Stage::beginDraw() {
  changed_ = false;
  outsideChangesSeen_ = outsideChanges.load(std::memory_order_relaxed);
  ++generation;
}

std::uint64_t Stage::drawGeneration() { return generation; }

void Stage::advanceTime(double seconds) { broadcastEventWith(Event::ENTER_FRAME, seconds); }

Rectangle Stage::getBounds(const DisplayObject* target) const {
  return transformRect(getTransformationMatrix(target), Rectangle(0, 0, stageWidth_, stageHeight_));
}

DisplayObjectPtr Stage::hitTest(const Point& localPoint) {
  if (!visible() || !touchable()) return nullptr;
  if (!Rectangle(0, 0, stageWidth_, stageHeight_).containsPoint(localPoint)) return nullptr;
  // A touch on no object belongs to the stage itself.
  if (auto hit = DisplayObjectContainer::hitTest(localPoint)) return hit;
  return sharedSelf<DisplayObject>(this);
}

void Stage::touchBegan(int id, double x, double y, double timestamp) {
  // The end goes to the old target and erases the entry; the begin then picks a new target by a
  // fresh hit test.
  if (touches_.count(id)) report(id, TouchPhase::Ended, x, y, timestamp);  // a lost end
  report(id, TouchPhase::Began, x, y, timestamp);
}

void Stage::touchMoved(int id, double x, double y, double timestamp) {
  // Without this check report() would create an entry with no target for an unknown finger.
  if (!touches_.count(id)) return;
  report(id, TouchPhase::Moved, x, y, timestamp);
}

void Stage::touchEnded(int id, double x, double y, double timestamp) {
  if (!touches_.count(id)) return;
  report(id, TouchPhase::Ended, x, y, timestamp);
}

void Stage::cancelTouches() {
  // report() erases the entry before listeners run, so begin() is read anew on each pass instead
  // of keeping an iterator.
  while (!touches_.empty()) {
    const Touch& t = touches_.begin()->second;
    report(t.id, TouchPhase::Ended, t.globalX, t.globalY, t.timestamp);
  }
}

void Stage::report(int id, TouchPhase phase, double x, double y, double timestamp) {
  auto self = weak_from_this().lock();  // a listener may drop the stage's last owner
  if (phase == TouchPhase::Began) {
    Touch t;
    t.id = id;
    t.phase = TouchPhase::Began;
    t.globalX = t.previousGlobalX = x;
    t.globalY = t.previousGlobalY = y;
    t.timestamp = timestamp;
    Point local = globalToLocal({x, y});
    // Null outside the stage: the finger is still tracked and listed in events, but has no chain
    // of its own.
    t.target = hitTest(local);
    touches_[id] = t;
  } else {
    Touch& t = touches_[id];
    t.phase = phase;
    // Saved before the overwrite: a finger at x 10 reported at 14 gets previous 10 and current 14.
    t.previousGlobalX = t.globalX;
    t.previousGlobalY = t.globalY;
    t.globalX = x;
    t.globalY = y;
    t.timestamp = timestamp;
  }

  // The event lists every finger: the reporting one first, the others as stationary, which have
  // not moved since this report.
  std::vector<Touch> list;
  list.push_back(touches_[id]);
  for (const auto& [oid, t] : touches_) {
    if (oid == id) continue;
    Touch s = t;
    s.phase = TouchPhase::Stationary;
    s.previousGlobalX = s.globalX;
    s.previousGlobalY = s.globalY;
    list.push_back(s);
  }
  // After the copy, so the event still carries the ended touch, and before dispatch, so listeners
  // no longer count it.
  if (phase == TouchPhase::Ended) touches_.erase(id);

  // The bubble chains of every finger's target, held for the call; each object hears the event
  // once.
  std::vector<std::vector<EventDispatcherPtr>> chains;
  for (const Touch& t : list) {
    auto target = t.target.lock();
    if (!target) continue;
    std::vector<EventDispatcherPtr> chain;
    for (DisplayObjectPtr o = target; o;) {
      chain.push_back(o);
      o = o->parent();
    }
    chains.push_back(std::move(chain));
  }
  if (chains.empty()) return;
  TouchEvent event(std::move(list));
  std::vector<const EventDispatcher*> visited;
  for (const auto& chain : chains) dispatchOnChain(event, chain, &visited);
}

}  // namespace orv::platform
