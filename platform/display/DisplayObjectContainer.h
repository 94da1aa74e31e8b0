#pragma once
// A display object with ordered children. Adding and removing raise "added"/"removed" on the
// child and "addedToStage"/"removedFromStage" on its whole subtree when the stage is involved.
#include <functional>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/display/DisplayObject.h"

namespace orv::platform {

class DisplayObjectContainer : public DisplayObject {
 public:
  DisplayObjectContainer() { isContainer_ = true; }
  ~DisplayObjectContainer() override;

  DisplayObjectPtr addChild(DisplayObjectPtr child);
  DisplayObjectPtr addChildAt(DisplayObjectPtr child, int index);
  // Removes and returns the child (nullptr when it is not a child).
  DisplayObjectPtr removeChild(const DisplayObjectPtr& child, bool dispose = false);
  DisplayObjectPtr removeChild(DisplayObject* child, bool dispose = false);
  DisplayObjectPtr removeChildAt(int index, bool dispose = false);
  // Removes the children in [begin, end] (end -1: to the last).
  void removeChildren(int begin = 0, int end = -1, bool dispose = false);
  // For removing many children at once: each removeChildDeferred() sends the child the events of
  // removeChild while it stays in place (false, and nothing, when it is not a child or already
  // leaving), and releaseRemovedChildren() lets go of all of them in one pass, where a
  // removeChild each would search and shift the list every time.
  bool removeChildDeferred(const DisplayObjectPtr& child);
  void releaseRemovedChildren();
  // For an owner that takes all of its children down itself, in an order of its own: hands the
  // list over (this container's is empty from then on). The children stay linked to it, so their
  // removal events still travel through it and reach the stage, until releaseChild() unlinks
  // each; one moved elsewhere meanwhile is unlinked by its move.
  std::vector<DisplayObjectPtr> takeChildren();
  void releaseChild(DisplayObject& child);
  DisplayObjectPtr getChildAt(int index) const;
  DisplayObjectPtr getChildByName(const std::string& name) const;
  int getChildIndex(const DisplayObject* child) const;
  void setChildIndex(const DisplayObjectPtr& child, int index);
  void swapChildren(const DisplayObjectPtr& a, const DisplayObjectPtr& b);
  int numChildren() const { return static_cast<int>(children_.size()); }
  // True for the object itself and every descendant.
  bool contains(const DisplayObject* child) const;
  // Stable sort of the children by a strict-weak-order "less" comparison.
  void sortChildren(const std::function<bool(const DisplayObjectPtr&, const DisplayObjectPtr&)>& less);
  // Stable sort by two keys read once per child (smaller first key first, then smaller second
  // key); cheaper than sortChildren for large containers sorted every frame.
  void sortChildrenByKeys(const std::function<void(const DisplayObject&, double& k1, double& k2)>& keyOf);
  // The same with the child's own y as first key and x as second (a NaN or infinite one as 0):
  // the depth order of an isometric layer, without a call per child.
  void sortChildrenByPosition();
  const std::vector<DisplayObjectPtr>& children() const { return children_; }

  Rectangle getBounds(const DisplayObject* target) const override;
  DisplayObjectPtr hitTest(const Point& localPoint) override;
  void render(Painter& painter) override;
  void dispose() override;

  // Dispatches an event on this object and every descendant (no bubbling); used for the
  // stage events and enter-frame. Children are visited over a snapshot.
  void broadcastEvent(Event& event);
  void broadcastEventWith(std::string_view type, std::any data = {});

 protected:
  // For a control that draws a picture of its own (`contents`, kept out of the children) under
  // its children: the picture is drawn the way a child is, then the children.
  void renderWithContents(Painter& painter, DisplayObject& contents);
  // Such a picture's changes reach the stage through this control (from its constructor; undone
  // by its destructor, in case the picture outlives it).
  void drawAsPart(DisplayObject& contents, bool part = true) { contents.drawnBy_ = part ? this : nullptr; }
  // Such a control is hit through a child, else where `box` (local coordinates) holds the point.
  DisplayObjectPtr hitTestWithBox(const Point& localPoint, const Rectangle& box);

 private:
  // Removes a child linked to this container, listed or handed over.
  DisplayObjectPtr removeLinked(DisplayObjectPtr child, bool dispose);

  std::vector<DisplayObjectPtr> children_;
  std::vector<DisplayObjectPtr> removedLater_;
};

}  // namespace orv::platform
