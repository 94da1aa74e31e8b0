// The display tree: child order, stage events over whole subtrees, transforms and bounds.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

using namespace orv::platform;

namespace {

constexpr double kPi = std::numbers::pi;

// Records the framework's tree events of a few named objects, in order.
struct EventLog {
  std::vector<std::string> lines;
  // The listener keeps a plain pointer to the object. A shared one, stored in the object's own
  // listener, would keep the object alive for as long as the listener stayed. It also captures
  // this, so the log has to stay in place while events are being recorded.
  void watch(const DisplayObjectPtr& obj, const std::string& name) {
    for (const char* type : {Event::ADDED, Event::REMOVED, Event::ADDED_TO_STAGE, Event::REMOVED_FROM_STAGE}) {
      std::string t = type;
      obj->addEventListener(t, [this, name, t, raw = obj.get()](Event& e) {
        if (e.target() == raw) lines.push_back(name + ":" + t);  // ignore bubbled ones
      });
    }
  }
};

// Compares with a tolerance because the sine and cosine of kPi multiples are not exact, so a
// quarter turn leaves tiny remainders.
void expectRect(const Rectangle& r, double x, double y, double w, double h, const char* what) {
  EXPECT_NEAR(r.x, x, 1e-9) << what;
  EXPECT_NEAR(r.y, y, 1e-9) << what;
  EXPECT_NEAR(r.width, w, 1e-9) << what;
  EXPECT_NEAR(r.height, h, 1e-9) << what;
}

}  // namespace

TEST(DisplayTree, ChildOrderAndIndexOperations) {
  auto s = make<Sprite>();
  auto a = make<Quad>(1, 1), b = make<Quad>(1, 1), c = make<Quad>(1, 1);
  s->addChild(a);
  s->addChild(b);
  s->addChildAt(c, 0);
  EXPECT_EQ(s->getChildIndex(c.get()), 0);
  // Inserting c at 0 moved the others up, so the order is now c, a, b.
  EXPECT_EQ(s->getChildIndex(a.get()), 1);
  s->setChildIndex(c, 99);  // clamped to the end
  EXPECT_EQ(s->getChildAt(2), c);
  // The order goes from a, b, c to c, b, a; the re-add below then makes it b, a, c.
  s->swapChildren(a, c);
  EXPECT_EQ(s->getChildAt(0), c);
  s->addChild(c);  // re-adding an own child moves it to the top
  EXPECT_EQ(s->getChildAt(2), c);
  EXPECT_EQ(s->numChildren(), 3);
  // An index outside the list gives null, on reading and on removal alike, and leaves the children
  // as they were.
  EXPECT_EQ(s->getChildAt(-1), nullptr);
  EXPECT_EQ(s->getChildAt(3), nullptr);
  EXPECT_EQ(s->removeChildAt(7), nullptr);
  b->setName("bee");
  EXPECT_EQ(s->getChildByName("bee"), b);
  // With only a start index, everything from there to the end goes: of b, a, c just b is left.
  s->removeChildren(1);
  EXPECT_EQ(s->numChildren(), 1);
  EXPECT_EQ(s->getChildAt(0), b);
}

TEST(DisplayTree, RefusesCycles) {
  auto outer = make<Sprite>(), inner = make<Sprite>();
  outer->addChild(inner);
  // The refusal shows as a null result and must come before any change, so outer still has no
  // parent afterwards.
  EXPECT_EQ(inner->addChild(outer), nullptr);
  EXPECT_EQ(outer->addChild(outer), nullptr);
  EXPECT_EQ(outer->parent(), nullptr);
  EXPECT_TRUE(outer->contains(inner.get()));
  EXPECT_FALSE(inner->contains(outer.get()));
}

TEST(DisplayTree, SortChildrenIsStable) {
  auto s = make<Sprite>();
  // Keys with many ties; names record the insertion order.
  const int keys[] = {3, 1, 2, 1, 3, 2, 1, 0, 2, 3, 1, 0, 2, 1, 3, 0, 1, 2, 3, 1, 0, 2, 1, 3, 2};
  int n = 0;
  for (int k : keys) {
    auto q = make<Quad>(1, 1);
    q->setY(k);
    q->setName(std::to_string(n++));
    s->addChild(q);
  }
  s->sortChildren([](const DisplayObjectPtr& a, const DisplayObjectPtr& b) { return a->y() < b->y(); });
  for (int i = 1; i < s->numChildren(); ++i) {
    auto prev = s->getChildAt(i - 1), cur = s->getChildAt(i);
    ASSERT_LE(prev->y(), cur->y());
    if (prev->y() == cur->y()) {
      // The names are compared as numbers, since as text "10" would sort before "9". Equal keys
      // must keep their insertion order, hence the strict less-than.
      EXPECT_LT(std::stoi(prev->name()), std::stoi(cur->name())) << "at " << i;
    }
  }
}

TEST(StageEvents, AddAndRemoveReachTheWholeSubtreeInOrder) {
  auto stage = make<Stage>(100, 100);
  auto branch = make<Sprite>(), child = make<Sprite>();
  auto leaf = make<Quad>(1, 1);
  branch->addChild(child);
  child->addChild(leaf);
  // Watching starts after the subtree is built, so the events of putting it together are not in
  // the log.
  EventLog log;
  log.watch(branch, "branch");
  log.watch(child, "child");
  log.watch(leaf, "leaf");

  // Only the object that was attached hears "added". The stage event goes to the whole subtree,
  // parents before children.
  stage->addChild(branch);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"branch:added", "branch:addedToStage", "child:addedToStage",
                                                 "leaf:addedToStage"}));
  EXPECT_EQ(leaf->stage(), stage.get());

  log.lines.clear();
  branch->removeFromParent();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"branch:removed", "branch:removedFromStage", "child:removedFromStage",
                                                 "leaf:removedFromStage"}));
  EXPECT_EQ(leaf->stage(), nullptr);

  // Off the stage: only added/removed.
  log.lines.clear();
  auto offStage = make<Sprite>();
  offStage->addChild(branch);
  offStage->removeChild(branch);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"branch:added", "branch:removed"}));
}

TEST(StageEvents, StageListenersStillSeeTheStageWhileLeaving) {
  auto stage = make<Stage>(100, 100);
  auto branch = make<Sprite>();
  auto leaf = make<Quad>(1, 1);
  branch->addChild(leaf);
  stage->addChild(branch);
  Stage* seen = nullptr;
  // The event is sent while the branch is still attached, so a clean-up handler can use the stage.
  // The link is gone only once the removal is complete.
  leaf->addEventListener(Event::REMOVED_FROM_STAGE, [&](Event&) { seen = leaf->stage(); });
  stage->removeChild(branch);
  EXPECT_EQ(seen, stage.get());
}

TEST(StageEvents, MoveBetweenContainersRemovesFromTheOldParentFirst) {
  auto stage = make<Stage>(100, 100);
  auto a = make<Sprite>(), b = make<Sprite>(), obj = make<Sprite>();
  auto inner = make<Quad>(1, 1);
  obj->addChild(inner);
  stage->addChild(a);
  stage->addChild(b);
  a->addChild(obj);
  EventLog log;
  log.watch(obj, "obj");
  log.watch(inner, "inner");
  int aHeardRemoved = 0;
  // The count also shows the timing: the event can bubble to a only if it is sent while obj is
  // still a's child.
  a->addEventListener(Event::REMOVED, [&](Event&) { ++aHeardRemoved; });  // bubbles from obj

  // No explicit removal is needed. Adding to b first runs the full removal from a, so even a move
  // within one stage makes obj and inner leave it and arrive again.
  b->addChild(obj);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"obj:removed", "obj:removedFromStage", "inner:removedFromStage",
                                                 "obj:added", "obj:addedToStage", "inner:addedToStage"}));
  EXPECT_EQ(aHeardRemoved, 1);
  EXPECT_EQ(a->numChildren(), 0);
  EXPECT_EQ(obj->parent(), b);
}

TEST(StageEvents, ChildrenRemovedByACleanupHandlerHearTheirEventOnce) {
  // The game's clean-up: on leaving the stage a container removes its children itself.
  auto stage = make<Stage>(100, 100);
  auto holder = make<Sprite>();
  auto kid = make<Sprite>();
  auto grandkid = make<Quad>(1, 1);
  holder->addChild(kid);
  kid->addChild(grandkid);
  stage->addChild(holder);
  int kidLeft = 0, grandkidLeft = 0;
  // This runs in the middle of the broadcast for holder's subtree. The nested removal already
  // tells kid and grandkid that they are leaving, so the outer broadcast must not tell them a
  // second time.
  holder->addEventListener(Event::REMOVED_FROM_STAGE, [&](Event&) { holder->removeChildren(); });
  kid->addEventListener(Event::REMOVED_FROM_STAGE, [&](Event&) { ++kidLeft; });
  grandkid->addEventListener(Event::REMOVED_FROM_STAGE, [&](Event&) { ++grandkidLeft; });
  stage->removeChild(holder);
  EXPECT_EQ(kidLeft, 1);
  EXPECT_EQ(grandkidLeft, 1);
  EXPECT_EQ(holder->numChildren(), 0);
  EXPECT_EQ(kid->parent(), nullptr);
}

TEST(StageEvents, ReentrantRemovalAndMoveFromRemovalHandlers) {
  auto stage = make<Stage>(100, 100);
  auto a = make<Sprite>(), b = make<Sprite>();
  auto obj = make<Quad>(1, 1);
  stage->addChild(a);
  stage->addChild(b);
  a->addChild(obj);
  int left = 0, arrived = 0;
  obj->addEventListener(Event::REMOVED_FROM_STAGE, [&](Event&) {
    ++left;
    // The nested call finds the removal already under way and must neither send the event again
    // nor take out another child, so left stays at 1.
    obj->removeFromParent();  // asks again while being removed
  });
  a->removeChild(obj);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(a->numChildren(), 0);
  EXPECT_EQ(obj->parent(), nullptr);

  // Moving it elsewhere from its own "removed" handler leaves it in exactly one parent.
  a->addChild(obj);
  // Clears the handler from the first half, which would otherwise ask for another removal during
  // the move.
  obj->removeEventListeners();
  // By the time the outer removal from a resumes, obj already belongs to b. It must then leave the
  // new parent link and b's list alone.
  obj->addEventListener(Event::REMOVED, [&](Event&) { b->addChild(obj); });
  obj->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) { ++arrived; });
  a->removeChild(obj);
  EXPECT_EQ(a->numChildren(), 0);
  EXPECT_EQ(b->numChildren(), 1);
  EXPECT_EQ(obj->parent(), b);
  EXPECT_EQ(arrived, 1);
}

TEST(StageEvents, EnterFrameCarriesThePassedSeconds) {
  auto stage = make<Stage>(100, 100);
  auto s = make<Sprite>();
  auto q = make<Quad>(1, 1);
  s->addChild(q);
  stage->addChild(s);
  std::vector<double> got;
  q->addEventListener(Event::ENTER_FRAME, [&](Event& e) {
    got.push_back(*e.dataAs<double>());
    q->removeFromParent();  // leaving during the broadcast is fine
  });
  // The container records the seconds negated, so the sign tells which of the two listeners ran.
  s->addEventListener(Event::ENTER_FRAME, [&](Event& e) { got.push_back(-*e.dataAs<double>()); });
  stage->advanceTime(0.02);
  stage->advanceTime(0.04);
  // The container first (pre-order), then its child, which has left by the second frame.
  EXPECT_EQ(got, (std::vector<double>{-0.02, 0.02, -0.04}));
}

TEST(Transform, PivotLandsOnPositionAndRotationIsNormalised) {
  auto q = make<Quad>(20, 10);
  q->setPivotX(10);
  q->setPivotY(5);
  q->setPosition(100, 50);
  q->setScale(2);
  q->setRotation(kPi / 2 + 4 * kPi);
  EXPECT_NEAR(q->rotation(), kPi / 2, 1e-12);
  // Adding one full turn to -3/2 pi gives pi/2, the same angle that is left after taking two full
  // turns off the value above.
  q->setRotation(-3 * kPi / 2);
  EXPECT_NEAR(q->rotation(), kPi / 2, 1e-12);
  // The pivot maps to the position whatever the scale and rotation are, because it is moved to the
  // origin before they apply.
  Point p = q->transformationMatrix().transformPoint(10, 5);
  EXPECT_NEAR(p.x, 100, 1e-9);
  EXPECT_NEAR(p.y, 50, 1e-9);
  // local (20, 5) is 10 units right of the pivot: scaled by 2 and turned a quarter: 20 down.
  p = q->transformationMatrix().transformPoint(20, 5);
  EXPECT_NEAR(p.x, 100, 1e-9);
  EXPECT_NEAR(p.y, 70, 1e-9);
}

TEST(Transform, SkewShearsTheAxes) {
  auto q = make<Quad>(10, 10);
  q->setSkewX(kPi / 4);  // the y axis leans: x' = x - y*sin(45°)... positive y moves left
  // The axis is turned and keeps its length, so the point lands near (-7.07, 7.07). A plain shear
  // would have left y at 10.
  Point p = q->transformationMatrix().transformPoint(0, 10);
  EXPECT_NEAR(p.x, -10 * std::sin(kPi / 4), 1e-9);
  EXPECT_NEAR(p.y, 10 * std::cos(kPi / 4), 1e-9);
  // Reset first, so that the next check sees only one skew.
  q->setSkewX(0);
  q->setSkewY(kPi / 4);  // the x axis leans
  p = q->transformationMatrix().transformPoint(10, 0);
  EXPECT_NEAR(p.x, 10 * std::cos(kPi / 4), 1e-9);
  EXPECT_NEAR(p.y, 10 * std::sin(kPi / 4), 1e-9);
}

TEST(Bounds, InAnySpace) {
  auto root = make<Sprite>();
  auto holder = make<Sprite>();
  auto q = make<Quad>(20, 10);
  root->addChild(holder);
  holder->addChild(q);
  holder->setPosition(100, 100);
  holder->setScale(2);
  q->setPivotX(10);
  q->setPivotY(5);
  q->setRotation(kPi / 2);

  expectRect(q->getBounds(q.get()), 0, 0, 20, 10, "own space");
  // Around the pivot the quad spans 10 to each side in x and 5 in y. The quarter turn swaps these,
  // giving -5 to 5 and -10 to 10.
  expectRect(q->getBounds(holder.get()), -5, -10, 10, 20, "parent space");
  // The holder doubles the parent-space box and shifts it by 100: x = -5 * 2 + 100 = 90, y = -10 *
  // 2 + 100 = 80, size 20 by 40.
  expectRect(q->getBounds(root.get()), 90, 80, 20, 40, "root space");
  expectRect(holder->getBounds(root.get()), 90, 80, 20, 40, "container in root");
  // Width and height are measured in the parent's space, so the turned 20 by 10 quad reports 10 by
  // 20.
  EXPECT_NEAR(q->width(), 10, 1e-9);
  EXPECT_NEAR(q->height(), 20, 1e-9);

  // A sibling branch as the target space.
  auto other = make<Sprite>();
  root->addChild(other);
  other->setPosition(50, 0);
  other->setScaleX(0.5);
  // The route goes up to the common root and down through the inverse of the sibling's transform:
  // x = (90 - 50) / 0.5 = 80 and width = 20 / 0.5 = 40, while y is untouched.
  expectRect(q->getBounds(other.get()), 80, 80, 40, 40, "sibling space");

  // Points both ways.
  Point g = q->localToGlobal({20, 10});
  // The corner passes through both the quad's and the holder's transforms, so coming back needs
  // both inverses in the opposite order.
  Point back = q->globalToLocal(g);
  EXPECT_NEAR(back.x, 20, 1e-9);
  EXPECT_NEAR(back.y, 10, 1e-9);
}

TEST(Bounds, SettingWidthScales) {
  auto q = make<Quad>(20, 10);
  q->setWidth(50);
  EXPECT_NEAR(q->scaleX(), 2.5, 1e-12);
  q->setScaleX(0);
  // At scale 0 the current width is 0 as well, so the new scale cannot come from a ratio to it. It
  // has to come from the unscaled width: 40 / 20 = 2.
  q->setWidth(40);  // from a zero scale too
  EXPECT_NEAR(q->scaleX(), 2, 1e-12);
  auto empty = make<Sprite>();
  empty->setWidth(10);  // nothing to scale: unchanged, no division by zero
  EXPECT_EQ(empty->scaleX(), 1);
}

TEST(Bounds, ClipRectLimitsASpritesBounds) {
  auto s = make<Sprite>();
  auto q = make<Quad>(100, 100);
  s->addChild(q);
  // The clip is in the sprite's own space, so it moves with the sprite: at position (5, 5) its
  // corner (10, 20) becomes (15, 25) in the root.
  s->setClipRect(Rectangle(10, 20, 30, 40));
  s->setPosition(5, 5);
  expectRect(s->getBounds(s.get()), 10, 20, 30, 40, "clipped");
  expectRect(s->getBounds(nullptr), 15, 25, 30, 40, "clipped, root");
}

TEST(Alpha, IsClampedAndNaNIsZero) {
  auto q = make<Quad>(1, 1);
  q->setAlpha(2);
  EXPECT_EQ(q->alpha(), 1);
  q->setAlpha(-1);
  EXPECT_EQ(q->alpha(), 0);
  // NaN fails every ordered comparison, so a plain clamp would let it through; it needs handling
  // of its own.
  q->setAlpha(std::nan(""));
  EXPECT_EQ(q->alpha(), 0);
  EXPECT_FALSE(q->hasVisibleArea());
}

TEST(Lifetime, ChildOutlivingItsParentHasNoParent) {
  // This outer pointer keeps the quad alive when the block below drops the last reference to the
  // container. The quad must not be left with a pointer to the freed parent.
  QuadPtr q = make<Quad>(1, 1);
  {
    auto s = make<Sprite>();
    s->addChild(q);
  }
  EXPECT_EQ(q->parentRaw(), nullptr);
  EXPECT_EQ(q->stage(), nullptr);
}

TEST(StageEvents, SubtreeTakenOffTheStageMidBroadcastHearsNoArrival) {
  auto stage = make<Stage>(100, 100);
  auto branch = make<Sprite>();
  auto leaf = make<Quad>(1, 1);
  branch->addChild(leaf);
  int leafArrived = 0;
  // The branch hears its arrival before the leaf and leaves at once. The broadcast therefore has
  // to check that the leaf is still on the stage before telling it.
  branch->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) { branch->removeFromParent(); });
  leaf->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) { ++leafArrived; });
  stage->addChild(branch);
  EXPECT_EQ(leafArrived, 0);
  EXPECT_EQ(leaf->stage(), nullptr);
  EXPECT_EQ(stage->numChildren(), 0);
}

// A container's disposal reaches every child it still has, in order, whatever their disposals do
// to its list: a child taken out meanwhile is its taker's, one added meanwhile is disposed too.
TEST(Lifetime, DisposalReachesEveryChildTheContainerStillHas) {
  struct Hooked : Sprite {
    std::function<void()> onDispose;
    void dispose() override {
      // The hook is moved out of the member before it is called, so it runs at most once even if
      // dispose is entered again.
      if (onDispose) std::exchange(onDispose, nullptr)();
      Sprite::dispose();
    }
  };
  auto parent = make<Sprite>();
  auto a = make<Hooked>();
  auto b = make<Sprite>();
  auto c = make<Sprite>();
  auto d = make<Sprite>();
  for (const auto& child : {DisplayObjectPtr(a), DisplayObjectPtr(b), DisplayObjectPtr(c)}) parent->addChild(child);
  // Runs while the parent is working through its list, with a as the first child. It takes out c,
  // which has not been reached yet, and appends d, so a walk over a list copied beforehand would
  // dispose the wrong children.
  a->onDispose = [&] {
    c->removeFromParent();
    parent->addChild(d);
  };
  parent->dispose();
  EXPECT_TRUE(a->isDisposed());
  EXPECT_TRUE(b->isDisposed());
  EXPECT_TRUE(d->isDisposed());
  EXPECT_FALSE(c->isDisposed());
  EXPECT_EQ(parent->numChildren(), 0);
  for (const auto& child : {DisplayObjectPtr(a), DisplayObjectPtr(b), DisplayObjectPtr(c), DisplayObjectPtr(d)})
    EXPECT_EQ(child->parentRaw(), nullptr);
}
