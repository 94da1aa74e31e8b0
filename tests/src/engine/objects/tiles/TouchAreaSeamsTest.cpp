// The touch areas made of several faces leave no seam: on a board seen through the camera at the
// chapters' zooms, a touch a fraction of a pixel to either side of any edge where two faces meet
// (of one tile, of neighbouring floor tiles, of a locking tile and the floor around it) lands on
// one of the two, and a touch a little further off lands on the one on its side.
#include <cmath>
#include <string>
#include <vector>

#include "Root.h"
#include "engine/IsoCamera.h"
#include "engine/objects/movable/ManualLockingTile.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Stage.h"
#include "support/CleanRun.h"
#include "support/FrameTextures.h"
#include "support/WalkFixture.h"

using namespace walktest;
using orv::platform::DisplayObject;
using orv::platform::DisplayObjectPtr;
using orv::platform::make;
using orv::platform::Stage;
using orv::platform::StagePtr;

namespace {

// The faces' corners in a touch area's own coordinates (before its vertical halving), for tiles
// 32 units wide: the top face's top, right, bottom and left corners.
constexpr double U = 64;
const Point TOP(0, 0), RIGHT(U, U), BOTTOM(0, 2 * U), LEFT(-U, U);

// One edge between two faces: its ends in the area's coordinates, a point on side A (in the same
// coordinates), and who should be touched on either side (nullptr on side B: anything but
// nothing, as off a board's border where the floor behind differs with the zoom).
struct Edge {
  std::string name;
  const DisplayObject* area;
  Point from, to, sideA;
  const DisplayObject* ownerA;
  const DisplayObject* ownerB;
};

class TouchAreaSeamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets_ = std::make_unique<orv::platform::AssetManager>(2);
    orv::test::addFrames(*assets_, "walkMarker", 2);
    orv::Root::setAssets(assets_.get());
    board_ = std::make_unique<Board>(3, 3);
    stage_ = make<Stage>(1200, 1000);
    board_->scene->setPosition(600, 300);
    stage_->addChild(board_->scene);
    // The level's scale halved, as the reader gives it, plus the camera's zoom, at a view
    // position between pixels.
    camera_ = IsoCamera::create(stage_);
    camera_->setRange(orv::platform::Rectangle(10000, 10000, -10000, -10000));
    board_->scene->camera = camera_;
    board_->layer->setScaleBase(0.5);
    camera_->position() = Point(0.37, -0.61);
  }
  void TearDown() override {
    camera_->dispose();
    board_.reset();
    stage_.reset();
    orv::test::CleanRun::reset();
  }
  void zoom(double z) {
    camera_->zoomInOut(z, 0);
    frames(board_->layer, 6);  // past the touch areas' set-up, the zoom applied
  }
  // The placed object a stage point touches, or nullptr.
  const DisplayObject* touched(Point p) const {
    for (DisplayObjectPtr o = stage_->hitTest(p); o; o = o->parent())
      if (std::dynamic_pointer_cast<IsoDisplayObject>(o)) return o.get();
    return nullptr;
  }
  // The edges where a floor tile's faces meet each other or its neighbours' faces.
  std::vector<Edge> floorEdges() const {
    std::vector<Edge> out;
    for (int y = 0; y < board_->rows; ++y)
      for (int x = 0; x < board_->cols; ++x) {
        const Tile* t = board_->tile(x, y).get();
        const std::string at = std::to_string(x) + "," + std::to_string(y);
        auto tileAt = [&](int tx, int ty) -> const DisplayObject* {
          if (tx >= board_->cols || ty >= board_->rows) return t;  // its own front face
          return board_->tile(tx, ty).get();
        };
        const DisplayObject* area = t->touchArea().get();
        out.push_back({"lower right of " + at, area, RIGHT, BOTTOM, TOP, t, tileAt(x + 1, y)});
        out.push_back({"lower left of " + at, area, LEFT, BOTTOM, TOP, t, tileAt(x, y + 1)});
        if (x == board_->cols - 1 && y == board_->rows - 1)
          out.push_back({"front faces of " + at, area, BOTTOM, BOTTOM + Point(0, 80), BOTTOM + Point(-20, 40), t, t});
      }
    return out;
  }
  // Every edge: a table of points along it, each a fraction of a pixel to either side, lands on
  // one of its owners; two pixels off, on the owner of that side.
  void expectNoSeam(const Edge& e) {
    SCOPED_TRACE(e.name);
    const Point a = e.area->localToGlobal(e.from), b = e.area->localToGlobal(e.to);
    const Point along = b - a;
    Point normal(-along.y, along.x);
    normal = normal * (1 / normal.length());
    const Point toA = e.area->localToGlobal(e.sideA) - a;
    if (normal.x * toA.x + normal.y * toA.y < 0) normal = normal * -1;
    int misses = 0;
    for (double t : {0.1, 0.25, 0.5, 0.75, 0.9}) {
      const Point p = a + along * t;
      for (double d : {0.1, 0.3, 0.5, 0.7, 0.9}) {
        for (double side : {1.0, -1.0}) {
          const DisplayObject* hit = touched(p + normal * (side * d));
          const bool onOwner = hit && (hit == e.ownerA || hit == e.ownerB || (side < 0 && !e.ownerB));
          if (!onOwner && ++misses <= 3)
            ADD_FAILURE() << "missed at " << t << " of the edge, " << side * d << " px towards A";
        }
      }
      EXPECT_EQ(touched(p + normal * 2), e.ownerA) << "2 px towards A at " << t;
      if (e.ownerB) {
        EXPECT_EQ(touched(p - normal * 2), e.ownerB) << "2 px towards B at " << t;
      } else {
        EXPECT_NE(touched(p - normal * 2), nullptr) << "2 px towards B at " << t;
      }
    }
  }

  std::unique_ptr<orv::platform::AssetManager> assets_;
  std::unique_ptr<Board> board_;
  StagePtr stage_;
  IsoCameraPtr camera_;
};

}  // namespace

TEST_F(TouchAreaSeamsTest, FloorTilesAtEveryZoom) {
  for (double z : {0.3, 0.5, 0.75}) {
    SCOPED_TRACE("zoom " + std::to_string(z));
    zoom(z);
    for (const Edge& e : floorEdges()) expectNoSeam(e);
  }
}

TEST_F(TouchAreaSeamsTest, LockingTileAndTheFloorAroundIt) {
  auto lock = std::make_shared<ManualLockingTile>("pawn", Point(1, 1), 0, board_->layer, "X",
                                                  std::vector<Point3>{{0, 1, 0}, {2, 1, 0}});
  board_->layer->addObject(lock);
  for (double z : {0.3, 0.5, 0.75}) {
    SCOPED_TRACE("zoom " + std::to_string(z));
    zoom(z);
    const DisplayObject* area = lock->lockingTouchArea().get();
    ASSERT_NE(area, nullptr);
    // Its faces are taller than a floor tile's; its outer edges border the floor.
    const double front = 2.7 * U;
    const std::vector<Edge> edges = {
        {"top and left faces", area, LEFT, BOTTOM, TOP, lock.get(), lock.get()},
        {"top and right faces", area, RIGHT, BOTTOM, TOP, lock.get(), lock.get()},
        {"left and right faces", area, BOTTOM, BOTTOM + Point(0, 0.9 * front), BOTTOM + Point(-20, 40), lock.get(),
         lock.get()},
        {"upper left, on the floor", area, LEFT, TOP, BOTTOM, lock.get(), nullptr},
        {"upper right, on the floor", area, TOP, RIGHT, BOTTOM, lock.get(), nullptr},
        {"foot of the left face", area, LEFT + Point(0, front), BOTTOM + Point(0, front), TOP, lock.get(), nullptr},
        {"foot of the right face", area, BOTTOM + Point(0, front), RIGHT + Point(0, front), TOP, lock.get(), nullptr},
    };
    for (const Edge& e : edges) expectNoSeam(e);
    // Well inside its faces it is the locking tile, not the floor it stands on.
    for (Point p : {Point(0, U), Point(-U / 2, U + 2 * U), Point(U / 2, U + 2 * U)})
      EXPECT_EQ(touched(area->localToGlobal(p)), lock.get());
  }
}
