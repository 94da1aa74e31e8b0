// Hit tests through transforms and clipping, and touch sequences delivered to their targets.
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

using namespace orv::platform;

namespace {

constexpr double kPi = std::numbers::pi;

struct HitCase {
  const char* name;
  void (*setup)(Quad&);
  Point inside, outside;  // stage points
};

}  // namespace

TEST(HitTest, HonoursRotationSkewScaleAndPivot) {
  const HitCase cases[] = {
      // 100x20 bar turned a quarter about its centre placed at (200, 200): now 20 wide, 100 tall.
      {"rotation",
       [](Quad& q) {
         q.setPivotX(50);
         q.setPivotY(10);
         q.setPosition(200, 200);
         q.setRotation(kPi / 2);
       },
       {200, 160},
       {240, 200}},
      // Sheared 45° along x: the bottom edge shifts left by its height.
      {"skew",
       [](Quad& q) {
         q.setPosition(200, 200);
         q.setSkewX(kPi / 4);
       },
       {200 - 14 + 2, 200 + 14},
       {200 + 95, 200 + 14}},
      // Sheared ±45° vertically (the tiles' touch areas): the top edge runs down (or up) to
      // the right, x shrinks by cos 45°, vertical edges stay vertical.
      {"vertical skew down",
       [](Quad& q) {
         q.setPosition(200, 200);
         q.setSkewY(kPi / 4);
       },
       {200 + 63, 200 + 63 + 10},
       {200 + 63, 200 + 10}},
      {"vertical skew up",
       [](Quad& q) {
         q.setPosition(200, 200);
         q.setSkewY(-kPi / 4);
       },
       {200 + 63, 200 - 63 + 10},
       {200 + 63, 200 + 10}},
      {"scale",
       [](Quad& q) {
         q.setPosition(10, 10);
         q.setScaleX(3);
         q.setScaleY(0.5);
       },
       {10 + 290, 10 + 9},
       {10 + 50, 10 + 11}},
      {"negative scale",
       [](Quad& q) {
         q.setPosition(300, 100);
         q.setScaleX(-1);
       },
       {250, 110},
       {350, 110}},
      {"pivot",
       [](Quad& q) {
         q.setPivotX(100);
         q.setPivotY(20);
         q.setPosition(100, 100);
       },
       {50, 90},
       {150, 90}},
  };
  for (const HitCase& c : cases) {
    auto stage = make<Stage>(400, 400);
    auto holder = make<Sprite>();
    stage->addChild(holder);
    auto q = make<Quad>(100, 20);
    holder->addChild(q);
    c.setup(*q);
    EXPECT_EQ(stage->hitTest(c.inside), q) << c.name;
    EXPECT_EQ(stage->hitTest(c.outside), stage) << c.name;  // nothing there: the stage itself
  }
}

TEST(HitTest, TopMostDeepestVisibleTouchable) {
  auto stage = make<Stage>(100, 100);
  auto group = make<Sprite>();
  auto bottom = make<Quad>(50, 50), top = make<Quad>(50, 50);
  stage->addChild(bottom);
  stage->addChild(group);
  group->addChild(top);
  EXPECT_EQ(stage->hitTest({10, 10}), top);
  top->setVisible(false);
  EXPECT_EQ(stage->hitTest({10, 10}), bottom);
  top->setVisible(true);
  top->setTouchable(false);
  EXPECT_EQ(stage->hitTest({10, 10}), bottom);
  top->setTouchable(true);
  group->setTouchable(false);  // hides the whole subtree
  EXPECT_EQ(stage->hitTest({10, 10}), bottom);
  group->setTouchable(true);
  group->setScale(0);  // a degenerate transform cannot be hit
  EXPECT_EQ(stage->hitTest({0, 0}), bottom);
  EXPECT_EQ(stage->hitTest({-1, 10}), nullptr);  // off the stage
}

TEST(HitTest, ClipRectCutsHitsOfAScaledSprite) {
  auto stage = make<Stage>(400, 400);
  auto clipped = make<Sprite>();
  stage->addChild(clipped);
  clipped->setPosition(100, 100);
  clipped->setScale(2);
  clipped->setClipRect(Rectangle(0, 0, 25, 25));  // 50x50 on the stage
  auto q = make<Quad>(100, 100);
  clipped->addChild(q);
  EXPECT_EQ(stage->hitTest({140, 140}), q);
  EXPECT_EQ(stage->hitTest({160, 120}), stage);  // inside the quad, outside the clip
}

namespace {

struct TouchRecord {
  int id;
  TouchPhase phase;
  Point local;     // in the listener's space
  Point movement;  // in the listener's space
};

// Records every touch of `obj` (or inside it) that each "touch" event carries.
std::shared_ptr<std::vector<TouchRecord>> record(const DisplayObjectPtr& obj) {
  auto out = std::make_shared<std::vector<TouchRecord>>();
  DisplayObject* raw = obj.get();
  obj->addEventListener(Event::TOUCH, [out, raw](Event& e) {
    auto& te = static_cast<TouchEvent&>(e);
    for (const Touch& t : te.getTouches(raw)) out->push_back({t.id, t.phase, t.getLocation(raw), t.getMovement(raw)});
  });
  return out;
}

}  // namespace

TEST(Touches, StayWithTheObjectWhereTheyBegan) {
  auto stage = make<Stage>(400, 400);
  auto a = make<Quad>(100, 100), b = make<Quad>(100, 100);
  a->setPosition(0, 0);
  b->setPosition(200, 0);
  b->setScale(2);
  stage->addChild(a);
  stage->addChild(b);
  auto ra = record(a), rb = record(b);
  auto rs = record(stage);

  stage->touchBegan(1, 50, 50);
  stage->touchMoved(1, 250, 60);  // now over b
  stage->touchEnded(1, 260, 70);

  ASSERT_EQ(ra->size(), 3u);
  EXPECT_TRUE(rb->empty());
  EXPECT_EQ((*ra)[0].phase, TouchPhase::Began);
  EXPECT_EQ((*ra)[1].phase, TouchPhase::Moved);
  EXPECT_EQ((*ra)[2].phase, TouchPhase::Ended);
  EXPECT_EQ((*ra)[1].movement, Point(200, 10));
  EXPECT_EQ((*ra)[2].local, Point(260, 70));
  EXPECT_EQ(rs->size(), 3u);  // bubbled to the stage
  EXPECT_EQ(stage->numActiveTouches(), 0);

  // Location and movement in a scaled space.
  stage->touchBegan(2, 210, 10);
  stage->touchMoved(2, 230, 50);
  ASSERT_EQ(rb->size(), 2u);
  EXPECT_EQ((*rb)[0].local, Point(5, 5));
  EXPECT_EQ((*rb)[1].movement, Point(10, 20));
}

TEST(Touches, TwoFingersOnTwoObjects) {
  auto stage = make<Stage>(400, 400);
  auto group = make<Sprite>();
  auto a = make<Quad>(100, 100), b = make<Quad>(100, 100);
  b->setX(200);
  stage->addChild(group);
  group->addChild(a);
  group->addChild(b);
  auto ra = record(a), rb = record(b), rg = record(group);
  int groupEvents = 0;
  group->addEventListener(Event::TOUCH, [&](Event&) { ++groupEvents; });

  stage->touchBegan(1, 10, 10);
  stage->touchBegan(2, 210, 10);
  EXPECT_EQ(stage->numActiveTouches(), 2);
  stage->touchMoved(2, 220, 30);

  // The group sees both fingers in one event, once per report.
  EXPECT_EQ(groupEvents, 3);
  ASSERT_EQ(rg->size(), 1u + 2u + 2u);
  const TouchRecord& moving = (*rg)[3];
  const TouchRecord& resting = (*rg)[4];
  EXPECT_EQ(moving.id, 2);
  EXPECT_EQ(moving.phase, TouchPhase::Moved);
  EXPECT_EQ(moving.movement, Point(10, 20));
  EXPECT_EQ(resting.id, 1);
  EXPECT_EQ(resting.phase, TouchPhase::Stationary);
  EXPECT_EQ(resting.movement, Point(0, 0));
  // Each object gets only its own finger.
  for (const auto& r : *ra) EXPECT_EQ(r.id, 1);
  for (const auto& r : *rb) EXPECT_EQ(r.id, 2);

  stage->touchEnded(1, 10, 10);
  stage->touchEnded(2, 220, 30);
  EXPECT_EQ(stage->numActiveTouches(), 0);
  EXPECT_EQ(ra->back().phase, TouchPhase::Ended);
  EXPECT_EQ(rb->back().phase, TouchPhase::Ended);
}

TEST(Touches, TargetRemovedOrFreedMidTouch) {
  auto stage = make<Stage>(400, 400);
  auto a = make<Quad>(100, 100);
  stage->addChild(a);
  int seen = 0;
  a->addEventListener(Event::TOUCH, [&](Event& e) {
    ++seen;
    auto& te = static_cast<TouchEvent&>(e);
    if (te.getTouch(a.get(), TouchPhase::Began)) a->removeFromParent(true);  // gone in its handler
  });
  stage->touchBegan(1, 10, 10);
  stage->touchMoved(1, 20, 20);  // disposed: no listeners, no crash
  a.reset();                     // freed: the touch's weak target is empty
  stage->touchMoved(1, 30, 30);
  stage->touchEnded(1, 30, 30);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(stage->numActiveTouches(), 0);
  // Moves and ends of unknown fingers are ignored.
  stage->touchMoved(9, 1, 1);
  stage->touchEnded(9, 1, 1);
}

TEST(Touches, CancelEndsEveryFinger) {
  auto stage = make<Stage>(400, 400);
  auto rs = record(stage);
  stage->touchBegan(1, 10, 10);
  stage->touchBegan(2, 20, 20);
  stage->cancelTouches();
  EXPECT_EQ(stage->numActiveTouches(), 0);
  int ended = 0;
  for (const auto& r : *rs) ended += r.phase == TouchPhase::Ended;
  EXPECT_EQ(ended, 2);
}

namespace {

// A container that builds its content in its constructor, before any shared_ptr owns it (as the
// game's layers do).
class SelfBuilt : public Sprite {
 public:
  SelfBuilt() : inner(make<Sprite>()), face(make<Quad>(50, 50)) {
    addChild(inner);
    inner->addChild(face);
  }
  SpritePtr inner;
  QuadPtr face;
};

}  // namespace

TEST(Touches, BubbleToTheStageFromContentBuiltInAConstructor) {
  auto stage = make<Stage>(400, 400);
  auto built = make<SelfBuilt>();
  stage->addChild(built);
  EXPECT_EQ(built->inner->parent(), built);
  EXPECT_EQ(built->face->parent(), built->inner);
  auto rs = record(stage);
  auto rb = record(built);
  stage->touchBegan(1, 10, 10);
  stage->touchMoved(1, 30, 10);
  stage->touchEnded(1, 30, 10);
  EXPECT_EQ(rb->size(), 3u);
  ASSERT_EQ(rs->size(), 3u) << "the touch stopped below the stage";
  EXPECT_EQ((*rs)[1].movement, Point(20, 0));
  // The tree still lets go of a parent that is gone.
  auto face = built->face;
  built.reset();
  stage->removeChildren(0, -1, true);
  EXPECT_EQ(face->parent(), nullptr);
}

TEST(HitTest, FacesSharingAnEdgeLeaveNoLineBetweenThem) {
  // Two squares turned 45° that touch along one edge, in a holder scaled as the game scales its
  // boards, and a plain quad whose right and bottom edges are hit.
  auto stage = make<Stage>(400, 400);
  auto holder = make<Sprite>();
  stage->addChild(holder);
  holder->setPosition(100.37, 50.61);
  holder->setScale(1.25);
  holder->setScaleY(0.625);
  const double side = 64 * std::numbers::sqrt2;
  auto a = make<Quad>(side, side), b = make<Quad>(side, side);
  a->setRotation(kPi / 4);
  b->setPosition(64, 64);  // a's right corner: b's upper-left edge is a's lower-right one
  b->setRotation(kPi / 4);
  holder->addChild(a);
  holder->addChild(b);
  for (double t = 0; t <= 1; t += 1.0 / 64) {
    const Point onEdge = holder->localToGlobal(Point(64 - 64 * t, 64 + 64 * t));
    auto hit = stage->hitTest(onEdge);
    EXPECT_TRUE(hit == a || hit == b) << "at " << t << " of the edge";
  }
  auto plain = make<Quad>(30, 20);
  plain->setPosition(300, 300);
  stage->addChild(plain);
  EXPECT_EQ(stage->hitTest({330, 320}), plain);
  EXPECT_EQ(stage->hitTest({330.001, 320}), stage);
  auto none = make<Quad>(0, 20);
  none->setPosition(10, 300);
  stage->addChild(none);
  EXPECT_EQ(stage->hitTest({10, 310}), stage) << "nothing to hit in a quad of no width";
}
