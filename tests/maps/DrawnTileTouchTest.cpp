// A player taps what is drawn: in every shipped chapter, a touch at the middle of the drawn top face
// of each floor tile is taken by that tile, through the display tree's own hit test; in chapter 1
// such a tap shows the destination dot on the tapped tile.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/objects/superObjects/SuperObject.h"
#include "engine/objects/tiles/Tile.h"
#include "platform/display/Image.h"
#include "support/LevelPlay.h"
#include "view/misc/MovieClipExtended.h"

namespace fs = std::filesystem;

namespace orv {
namespace {

using platform::Point;
using platform::Rectangle;

test::LevelSetup allWorlds() {
  test::LevelSetup s;
  s.name = "drawn-tiles";
  for (const char* w : {"desert", "garden", "cold", "dark"}) {
    s.atlases.push_back(std::string("worlds/") + w + "/2x/" + w + "Graphics.xml");
    s.atlases.push_back(std::string("worlds/") + w + "/2x/" + w + "Graphics.png");
  }
  s.atlases.insert(s.atlases.end(), {"menu/2x/menu.xml", "menu/2x/menu.png"});
  s.width = 1600;
  s.height = 1000;
  return s;
}

class DrawnTiles : public test::LevelPlay {
 protected:
  DrawnTiles() : LevelPlay(allWorlds()) {}
  void SetUp() override {
    LevelPlay::SetUp();
    for (int n = 1; n <= 15; ++n) {
      const std::string f = "game_level_" + std::to_string(n) + ".xml";
      fs::copy_file(fs::path(ORV_SOURCE_DIR) / "maps" / f, appDir_ / "maps" / f);
    }
  }

  // The stage rectangle of the shown pictures under d (frames as they stand).
  void addShown(const platform::DisplayObject& d, std::optional<Rectangle>& into) {
    if (!d.visible() || d.alpha() <= 0) return;
    if (auto* img = dynamic_cast<const platform::Image*>(&d)) {
      const Rectangle b = const_cast<platform::Image*>(img)->getBounds(&app_->stage());
      if (!into) {
        into = b;
        return;
      }
      const double x0 = std::min(into->x, b.x), y0 = std::min(into->y, b.y);
      into = Rectangle(x0, y0, std::max(into->right(), b.right()) - x0, std::max(into->bottom(), b.bottom()) - y0);
      return;
    }
    if (auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(&d))
      for (const auto& child : c->children())
        if (child) addShown(*child, into);
  }

  // The tile's floor picture on the stage: its widest shown picture (or group of pictures, as a
  // two-state tile keeps them), not the dot or the tutorial marker.
  std::optional<Rectangle> floorPicture(const Tile& t) {
    std::optional<Rectangle> best;
    for (const auto& child : t.children()) {
      if (!child || child == t.dot() || child == t.markerContainer()) continue;
      std::optional<Rectangle> b;
      addShown(*child, b);
      if (b && (!best || b->width > best->width)) best = b;
    }
    return best;
  }
  // The middle of its top face: the diamond half as high as the picture is wide, at its top.
  std::optional<Point> drawnTopFace(const Tile& t) {
    const auto b = floorPicture(t);
    if (!b) return std::nullopt;
    return Point(b->x + b->width / 2, b->y + b->width / 4);
  }

  // Whether p lies on a picture that `d` draws (shown, by the part of its frame its texture
  // covers); an invisible touch area draws nothing.
  bool draws(const platform::DisplayObject& d, Point p) {
    if (!d.visible() || d.alpha() <= 0) return false;
    if (auto* img = dynamic_cast<const platform::Image*>(&d)) {
      Rectangle r(0, 0, img->quadWidth(), img->quadHeight());
      if (const auto& tex = img->texture(); tex && tex->frame())
        r = Rectangle(-tex->frame()->x, -tex->frame()->y, tex->region().width, tex->region().height);
      const Point l = img->globalToLocal(p);
      return l.x >= r.x && l.y >= r.y && l.x <= r.right() && l.y <= r.bottom();
    }
    if (auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(&d))
      for (const auto& child : c->children())
        if (child && draws(*child, p)) return true;
    return false;
  }

  // The tile that a touch at p reaches: the first tile above what the stage's hit test finds.
  const Tile* tileHitAt(Point p) {
    // Up the parents as the touch event bubbles (a block's animation is added before its block
    // is owned, so only its plain parent link is set).
    auto hit = app_->stage().hitTest(p);
    for (const platform::DisplayObject* d = hit.get(); d; d = d->parentRaw())
      if (auto* tile = dynamic_cast<const Tile*>(d)) return tile;
    return nullptr;
  }

  // The camera over the middle of the scene's tiles, at its lowest zoom, so the board is on the
  // screen.
  void lookAtBoard(const IsoLayerPtr& layer) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto& o : layer->tilesArr()) {
      x0 = std::min(x0, o->x());
      x1 = std::max(x1, o->x());
      y0 = std::min(y0, o->y());
      y1 = std::max(y1, o->y());
    }
    auto camera = IsoEngine::instance()->camera;
    camera->freeCamera = false;
    const Point offset = layer->offset();
    camera->moveTo(-(x0 + x1) / 2 - offset.x - 64, -(y0 + y1) / 2 - offset.y - 96, 0);
    camera->zoomInOut(0.3, 0);
    step(20);
  }
};

class DrawnTileTouch : public DrawnTiles, public ::testing::WithParamInterface<int> {};

TEST_P(DrawnTileTouch, ATouchOnTheDrawnTopFaceOfEveryFloorTileReachesThatTile) {
  const int n = GetParam();
  loadChapter("game_level_" + std::to_string(n) + ".xml", {.holder = {800, 500}});
  auto& engine = *IsoEngine::instance();
  int checked = 0;
  for (const char* sceneId : {"scene1", "scene2"}) {
    auto scene = engine.getSceneById(sceneId);
    if (!scene) continue;
    engine.setActiveScene(sceneId);
    step(10);  // the tiles' touch areas come 100 ms after they are shown
    auto layer = scene->getLayerById("bkgn");
    ASSERT_NE(layer, nullptr);
    lookAtBoard(layer);
    for (const auto& o : layer->tilesArr()) {
      auto t = std::dynamic_pointer_cast<Tile>(o);
      if (!t || !t->visible()) continue;
      // Floor tiles (the plain tiles of the level's `tile` elements) and the tiles drawn as one:
      // switches, two-state tiles, platforms, the locking block, with a floor picture as wide (the
      // sky objects, bells and totems stand on the board without taking taps as tiles).
      if (typeid(*t) != typeid(Tile)) {
        if (std::dynamic_pointer_cast<SuperObject>(t)) continue;
        const auto b = floorPicture(*t);
        const Point o0 = layer->container()->localToGlobal({0, 0}), o1 = layer->container()->localToGlobal({128, 0});
        if (!b || b->width < 0.9 * (o1.x - o0.x)) continue;
      }
      SCOPED_TRACE(std::string(sceneId) + " tile " + t->id());
      const auto p = drawnTopFace(*t);
      // A totem block's list of tiles names them by id; the reader builds each such entry as a
      // plain tile at (0, 0) without a picture: nothing a player sees.
      if (!p && t->tileIndices() == Point(0, 0) && !t->mediator()) continue;
      ASSERT_TRUE(p.has_value()) << "no floor picture";
      auto hit = tileHitAt(*p);
      ASSERT_NE(hit, nullptr) << "a touch at (" << p->x << ", " << p->y << ") reaches no tile";
      // The tile itself or an object standing on it that takes the touch for it (a totem's
      // block, a crystal), or an object drawn in front of the tile at that point (a bell on the
      // tile below): what the player sees there. Either way one that the rules hear.
      EXPECT_TRUE(hit->mediator() != nullptr)
          << "a touch at (" << p->x << ", " << p->y << ") reaches " << hit->id() << ", which tells nobody";
      EXPECT_TRUE(hit->tileIndices() == t->tileIndices() || draws(*hit, *p))
          << "a touch at (" << p->x << ", " << p->y << ") reaches " << hit->id() << " at (" << hit->tileIndices().x
          << ", " << hit->tileIndices().y << "), which draws nothing there";
      ++checked;
    }
  }
  EXPECT_GT(checked, 5);
}

INSTANTIATE_TEST_SUITE_P(Chapters, DrawnTileTouch, ::testing::Range(1, 16),
                         [](const auto& info) { return "chapter_" + std::to_string(info.param); });

TEST_F(DrawnTiles, ChapterOneATapOnTheDrawnTileRightDownOfTheHeroShowsTheDotThere) {
  loadChapter("game_level_1.xml", {.holder = {800, 500}});
  auto target = object<Tile>("t1_2");
  ASSERT_NE(target, nullptr);
  ASSERT_EQ(hero_->tileIndices(), Point(0, 2));
  const auto p = drawnTopFace(*target);
  ASSERT_TRUE(p.has_value());
  touchAt(*p);
  EXPECT_TRUE(target->isSelected) << "the dot is not on the tapped tile";
  ASSERT_NE(target->dot(), nullptr);
  EXPECT_TRUE(target->dot()->visible());
  // The dot is drawn on the tile's top face: its drawn middle on the face's middle.
  const auto& tex = target->dot()->texture();
  ASSERT_TRUE(tex && tex->frame());
  const Rectangle f = *tex->frame();
  const Point mid =
      target->dot()->localToGlobal(Point(-f.x + tex->region().width / 2, -f.y + tex->region().height / 2));
  EXPECT_NEAR(mid.x, p->x, 2);
  EXPECT_NEAR(mid.y, p->y, 2);
  step(3);
  screenshot("chapter1-dot");
  EXPECT_TRUE(stepUntil([&] { return standsOn(Point(1, 2)); }, 300)) << "the hero does not walk there";
}

}  // namespace
}  // namespace orv
