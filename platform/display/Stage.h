#pragma once
// The root of the display tree: its size in points, its background colour, enter-frame and the
// touch processor that turns finger reports into touch events on hit objects.
#include <cstdint>
#include <map>

#include "platform/PlatformFwd.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Touch.h"

namespace orv::platform {

class Stage : public DisplayObjectContainer {
 public:
  Stage(double width, double height, std::uint32_t color = 0);

  double stageWidth() const { return stageWidth_; }
  double stageHeight() const { return stageHeight_; }
  void setStageSize(double w, double h);
  std::uint32_t color() const { return color_; }
  void setColor(std::uint32_t rgb);

  // An unchanged stage need not be drawn again. Its objects report their changes
  // (setRequiresRedraw); what no display object hears of (the pixels of a texture, a filter's
  // matrix) is reported here, for every stage. Any thread may report.
  static void requireRedrawOfAll();
  // True when the picture may differ from the one drawn after the last beginDraw().
  bool requiresRedraw() const;
  // Called as the stage is about to be drawn: changes from here on require the next drawing.
  void beginDraw();
  // The number of the drawing under way, for the objects' reports.
  static std::uint64_t drawGeneration();

  // Broadcasts "enterFrame" with the passed seconds to the whole tree.
  void advanceTime(double seconds);

  // Finger reports in stage coordinates. Began picks the target by hit test; moved and ended go
  // to the target of the begin. Each report raises one TouchEvent (bubbling) per target.
  void touchBegan(int id, double x, double y, double timestamp = 0);
  void touchMoved(int id, double x, double y, double timestamp = 0);
  void touchEnded(int id, double x, double y, double timestamp = 0);
  void cancelTouches();
  int numActiveTouches() const { return static_cast<int>(touches_.size()); }

  Rectangle getBounds(const DisplayObject* target) const override;
  DisplayObjectPtr hitTest(const Point& localPoint) override;

 private:
  void report(int id, TouchPhase phase, double x, double y, double timestamp);
  friend class DisplayObject;
  double stageWidth_, stageHeight_;
  std::uint32_t color_;
  bool changed_ = true;
  std::uint64_t outsideChangesSeen_ = 0;
  std::map<int, Touch> touches_;
};

}  // namespace orv::platform
