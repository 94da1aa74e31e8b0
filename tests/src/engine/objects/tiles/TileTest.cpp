// The floor tile: the tap rule through real touches on the stage, the destination dot, the
// tutorial marker (replacement, hide, frame cycle), the glow's timing and the relay filters.
#include "Root.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Stage.h"
#include "support/CleanRun.h"
#include "support/FrameTextures.h"
#include "support/WalkFixture.h"
#include "view/misc/MovieClipExtended.h"

using namespace walktest;
using orv::platform::make;
using orv::platform::Stage;
using orv::platform::StagePtr;

namespace {

// Puts a 3 by 3 board on a real stage, so a touch goes through hit testing to a tile's faces, and
// what the tile sends is read back from the mediator's log. Nothing moves by itself: a test steps
// the layer with frames(), fades with tween::advanceAll and clips with the FrameClock, so each
// timing claim is a count of steps.
class TileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Frames for the dot and the marker (names as the asset pack has them).
    assets_ = std::make_unique<orv::platform::AssetManager>(2);
    orv::test::addFrames(*assets_, "walkMarker", 12);
    for (const char* prefix : {"tutorialMarkerCreate", "tutorialMarkerLoop"})
      orv::test::addFrames(*assets_, prefix, 15, nullptr, 5);
    // Set before the board is built, so the frames are there when a tile makes its dot or marker.
    // Only a plain pointer is handed over; the fixture stays the owner.
    orv::Root::setAssets(assets_.get());
    board_ = std::make_unique<Board>(3, 3);
    stage_ = make<Stage>(1000, 1000);
    board_->scene->setPosition(500, 300);
    stage_->addChild(board_->scene);
  }
  void TearDown() override {
    board_.reset();
    stage_.reset();
    // The run refers to the asset manager this fixture owns: end it before the manager goes.
    orv::test::CleanRun::reset();
  }

  // A stage point on the top face of the tile.
  Point onTile(const Tile& t) const { return t.touchArea()->localToGlobal(Point(0, 60)); }
  // Counts only messages with the MAKE_PATH order, so other traffic in the log does not change the
  // number. A test that needs a total must look at the log's size itself.
  std::size_t taps() const {
    std::size_t n = 0;
    for (auto& e : board_->mediator->log)
      if (e.msg.isString(msgkey::order, Tile::MAKE_PATH)) ++n;
    return n;
  }
  // Six frames of 20 ms give 120 ms; four give 80 ms, which is still too early for a touch area.
  void ready() { frames(board_->layer, 6); }  // past the 100 ms set-up

  std::unique_ptr<orv::platform::AssetManager> assets_;
  std::unique_ptr<Board> board_;
  StagePtr stage_;
};

}  // namespace

TEST_F(TileTest, DotAndTouchAreaComeAfter100Ms) {
  auto t = board_->tile(1, 1);
  EXPECT_TRUE(t->touchable());
  EXPECT_EQ(t->dot(), nullptr);
  t->showDot();  // before the dot exists: only the flag
  EXPECT_TRUE(t->isSelected);
  // 80 ms have passed here, and the next two frames bring it to 120 ms, so the two checks stand on
  // either side of the 100 ms limit.
  frames(board_->layer, 4);
  EXPECT_EQ(t->dot(), nullptr);
  frames(board_->layer, 2);
  ASSERT_NE(t->dot(), nullptr);
  EXPECT_EQ(t->dot()->numFrames(), 24);  // the marker frames twice in a row
  EXPECT_FALSE(t->dot()->visible());
  // The flag set by the early showDot() is not carried over: when the dot is made, it starts
  // hidden and the tile starts unselected.
  EXPECT_FALSE(t->isSelected);
  EXPECT_EQ(t->dot()->x(), 40);
  EXPECT_EQ(t->dot()->y(), 46);
  // The dot has to be the last child, since later children are drawn over earlier ones and the
  // tile's pictures would otherwise cover it.
  EXPECT_EQ(t->getChildIndex(t->dot().get()), t->numChildren() - 1);
  ASSERT_NE(t->touchArea(), nullptr);
  EXPECT_EQ(t->touchArea()->numChildren(), 3);
  t->showDot();
  EXPECT_TRUE(t->dot()->visible());
  EXPECT_TRUE(t->isSelected);
  t->hideDot();
  EXPECT_FALSE(t->dot()->visible());
  EXPECT_FALSE(t->isSelected);
}

// The tile leaves after it was made but before its set-up. The ten frames add up to 200 ms, twice
// the delay, so a set-up that was still pending would have shown itself.
TEST_F(TileTest, LeavingTheStageBefore100MsBuildsNothing) {
  auto t = board_->tile(0, 0);
  board_->layer->removeObject(t);
  frames(board_->layer, 10);
  EXPECT_EQ(t->dot(), nullptr);
  EXPECT_EQ(t->touchArea(), nullptr);
}

TEST_F(TileTest, TapRule) {
  ready();
  auto t = board_->tile(1, 1);
  // Without this the tile would send nothing, as TileThatIsNoMateSendsNothing shows, and the rows
  // expecting 0 would pass for the wrong reason.
  board_->mediator->addMate(t);
  Point p = onTile(*t);
  // The hit test returns one face, a child of the touch area, hence the parent in the comparison.
  // It proves that the point used by each gesture below really lies on this tile.
  ASSERT_EQ(stage_->hitTest(p)->parent(), t->touchArea());
  struct Case {
    const char* name;
    std::function<void()> gesture;
    std::size_t taps;
  } cases[] = {
      {"clean tap",
       [&] {
         stage_->touchBegan(1, p.x, p.y);
         // The finger lifts 40 away from where it went down, yet no move was reported in between,
         // so this still counts as a tap: the end position is not measured.
         stage_->touchEnded(1, p.x + 40, p.y);
       },
       1},
      {"one report beyond 10, back again",
       [&] {
         stage_->touchBegan(1, p.x, p.y);
         // A single report of 11 is over the limit of 10 and spoils the tap for good; coming back
         // to the start does not restore it.
         stage_->touchMoved(1, p.x + 11, p.y);
         stage_->touchMoved(1, p.x, p.y);
         stage_->touchEnded(1, p.x, p.y);
       },
       0},
      {"slow drag of small reports",
       [&] {
         stage_->touchBegan(1, p.x, p.y);
         // Each report is 8 from the one before, under the limit, although the sum is 48. The
         // limit applies to the distance between neighbouring reports, not to the distance from
         // the start.
         for (int i = 1; i <= 6; ++i) stage_->touchMoved(1, p.x + 8 * i, p.y);
         stage_->touchEnded(1, p.x + 48, p.y);
       },
       1},
      {"a second finger down",
       [&] {
         stage_->touchBegan(1, p.x, p.y);
         // The second finger is far from the tile, so it is its mere presence on the stage that
         // cancels the first finger's tap.
         stage_->touchBegan(2, 5, 5);
         stage_->touchEnded(1, p.x, p.y);
         stage_->touchEnded(2, 5, 5);
       },
       0},
      {"the tile shows the dot",
       [&] {
         t->showDot();
         stage_->touchBegan(1, p.x, p.y);
         stage_->touchEnded(1, p.x, p.y);
         // Takes the dot away again, as the plain tap after the table needs a tile that can be
         // tapped.
         t->hideDot();
       },
       0},
  };
  for (auto& c : cases) {
    // The log builds up over gestures, so it is emptied to make each count belong to its own row.
    board_->mediator->log.clear();
    c.gesture();
    EXPECT_EQ(taps(), c.taps) << c.name;
  }
  board_->mediator->log.clear();
  stage_->touchBegan(1, p.x, p.y);
  stage_->touchEnded(1, p.x, p.y);
  ASSERT_EQ(board_->mediator->log.size(), 1u);
  auto& e = board_->mediator->log[0];
  EXPECT_EQ(e.id, t->id());
  EXPECT_EQ(e.msg.getObject(msgkey::sender), t);
  EXPECT_TRUE(e.msg.isString(msgkey::state, Tile::TILE_SELECT));
}

TEST_F(TileTest, TileThatIsNoMateSendsNothing) {
  ready();
  auto t = board_->tile(0, 1);
  Point p = onTile(*t);
  stage_->touchBegan(1, p.x, p.y);
  stage_->touchEnded(1, p.x, p.y);
  EXPECT_TRUE(board_->mediator->log.empty());
}

TEST_F(TileTest, MarkerReplacesCyclesAndHides) {
  auto t = board_->tile(1, 1);
  t->showMarker("first");
  auto firstCont = t->markerContainer();
  t->showMarker("second");
  ASSERT_NE(t->markerContainer(), nullptr);
  // Showing a second marker builds a new container and detaches the old one, so the two never sit
  // on the tile together.
  EXPECT_NE(t->markerContainer(), firstCont);
  EXPECT_EQ(firstCont->parent(), nullptr);
  EXPECT_EQ(t->markerText()->text(), "second");
  EXPECT_EQ(t->markerText()->alpha(), 0);
  auto mc = t->markerClip();
  // 15 "create" frames followed by 15 "loop" frames, as registered in SetUp.
  ASSERT_EQ(mc->numFrames(), 30);
  EXPECT_EQ(mc->y(), -78);
  // Ticks of the frame clock at the marker's 12 frames per second.
  std::vector<int> seen;
  for (int i = 0; i < 60; ++i) {
    // Read before the clock advances, so seen[i] is the frame after i ticks and seen[0] is the
    // starting frame.
    seen.push_back(mc->currentFrame());
    orv::platform::FrameClock::main().advanceTime(1.0 / 12);
  }
  for (int i = 0; i <= 28; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
  // After the first run through 0 to 28 the clip goes round within 14 to 28 and does not return to
  // the opening frames. The last frame, 29, never shows up in the 60 samples.
  for (std::size_t i = 29; i < seen.size(); ++i) {
    EXPECT_GE(seen[i], 14);
    EXPECT_LE(seen[i], 28);
  }
  // The text fades in while sinking 10 design units, over the tile's pictures (48 below its origin).
  for (int i = 0; i < 55; ++i) orv::platform::tween::advanceAll(0.02);
  EXPECT_NEAR(t->markerText()->alpha(), 1, 1e-9);
  EXPECT_NEAR(t->markerText()->y(), 46, 1e-9);

  t->hideMarker();
  for (int i = 0; i < 70; ++i) orv::platform::tween::advanceAll(0.02);  // 1.4 s
  EXPECT_NE(t->markerContainer(), nullptr);
  // The marker is still there 1.4 s after the hide and gone at 1.6 s, so its removal falls between
  // these two points.
  for (int i = 0; i < 10; ++i) orv::platform::tween::advanceAll(0.02);
  EXPECT_EQ(t->markerContainer(), nullptr);
  t->hideMarker();  // no marker: nothing
}

TEST_F(TileTest, MarkerShownAgainSurvivesAnEarlierHide) {
  auto t = board_->tile(1, 1);
  t->showMarker("one");
  t->hideMarker();
  // The hide has run for 0.5 s when the new marker comes. The 3 s that follow go well past the
  // moment when the hide would have removed a marker, so a leftover removal would hit the new
  // container and fail the test.
  for (int i = 0; i < 25; ++i) orv::platform::tween::advanceAll(0.02);
  t->showMarker("two");
  auto cont = t->markerContainer();
  for (int i = 0; i < 150; ++i) orv::platform::tween::advanceAll(0.02);
  EXPECT_EQ(t->markerContainer(), cont);
  EXPECT_EQ(cont->parent(), t);
  EXPECT_NEAR(cont->alpha(), 1, 1e-9);
}

TEST_F(TileTest, GlowPulsesAfterItsDelay) {
  auto t = board_->tile(1, 1);
  t->setupGlow(1, 0, 0, 1);  // no glow picture yet: nothing
  EXPECT_EQ(t->glowContainer(), nullptr);
  t->addGlowContent("glow", {0, 0});
  ASSERT_NE(t->glowContainer(), nullptr);
  EXPECT_EQ(t->glowContainer()->numChildren(), 1);
  t->setupGlow(1, 2, 0, 1);
  struct Sample {
    double at, alpha;
  } samples[] = {{1.0, 0}, {1.9, 0}, {2.5, 0.5}, {3.0, 1}, {3.5, 0.5}, {4.0, 0}, {5.0, 1}, {6.0, 0}};
  double now = 0;
  for (auto& s : samples) {
    // The small margin keeps rounding errors in the summed 0.02 steps from causing an extra step.
    // One step changes the alpha by about 0.02, which the tolerance of 0.03 covers.
    while (now < s.at - 1e-9) {
      orv::platform::tween::advanceAll(0.02);
      now += 0.02;
    }
    EXPECT_NEAR(t->glowContainer()->alpha(), s.alpha, 0.03) << "at " << s.at;
  }
}

TEST_F(TileTest, RelayFilters) {
  auto t = board_->tile(1, 1);
  auto listener = std::make_shared<Recorder>("l", Point(1, 1), 0, board_->layer);
  t->addListener(listener);
  Board otherScene(3, 3, {}, "scene2");
  auto here = std::make_shared<WalkableObject>("w", Point(1, 1), 0, board_->layer, 10, "enemy");
  auto there = std::make_shared<WalkableObject>("w2", Point(1, 1), 0, otherScene.layer, 10, "enemy");
  auto notWalker = std::make_shared<Recorder>("n", Point(1, 1), 0, board_->layer);
  // The first two rows pass every filter; each later row differs from them in one respect, so a
  // failing row names the filter concerned.
  struct Case {
    const char* name;
    IsoDisplayObjectPtr sender;
    Point place;
    const char* state;
    const char* order;
    bool relayed;
  } cases[] = {
      {"walking here", here, {1, 1}, WalkableObject::WALKING, nullptr, true},
      {"standing here", here, {1, 1}, WalkableObject::STANDING, nullptr, true},
      {"another tile", here, {2, 1}, WalkableObject::STANDING, nullptr, false},
      {"another layer", there, {1, 1}, WalkableObject::STANDING, nullptr, false},
      {"not a walker", notWalker, {1, 1}, WalkableObject::STANDING, nullptr, false},
      {"another state", here, {1, 1}, WalkableObject::COLLIDING, nullptr, false},
      {"remove listener", here, {1, 1}, WalkableObject::STANDING, IsoDisplayObject::REMOVE_LISTENER, false},
  };
  for (auto& c : cases) {
    listener->got.clear();
    Message m;
    m.setObject(msgkey::sender, c.sender);
    m.set(msgkey::place, c.place);
    m.set(msgkey::state, c.state);
    // Rows without an order leave the key out entirely.
    if (c.order) m.set(msgkey::order, c.order);
    t->recive(m);
    ASSERT_EQ(listener->got.size(), c.relayed ? 1u : 0u) << c.name;
    if (c.relayed) {
      EXPECT_TRUE(listener->got[0].isString(msgkey::state, c.state)) << c.name;
      // The relayed message carries the walker under objectOnTile, so the tile's listeners learn
      // who is on it.
      EXPECT_EQ(listener->got[0].getObject(msgkey::objectOnTile), c.sender) << c.name;
    }
  }
}

TEST_F(TileTest, CleanUpRemovesTouchAreaAndStopsTheGlow) {
  ready();
  auto t = board_->tile(2, 2);
  t->addGlowContent("glow", {0, 0});
  t->setupGlow(1, 0, 0, 1);
  t->showMarker("x");
  // Keeps the area and the glow alive past the clean-up, as the tile drops its own reference to
  // the area.
  auto area = t->touchArea();
  auto glow = t->glowContainer();
  board_->layer->removeObject(t);
  EXPECT_TRUE(t->isDisposed());
  EXPECT_EQ(t->touchArea(), nullptr);
  EXPECT_TRUE(area->isDisposed());
  // The glow repeats without end, so unless the clean-up stops it the tween would go on driving a
  // container whose tile is gone.
  EXPECT_FALSE(orv::platform::tween::isTweening(glow));
}
