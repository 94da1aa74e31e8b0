// What the shipped chapters let the camera and the decorations do with the board, read from the
// level files: the camera's range keeps the view's centre over the board (and so do the scripted
// camera points), and no decoration plays all its runs on the first tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The middle of tile (x, y)'s drawn top face in the layer's container, in root units: the tile's
// place (x − y, (x + y) / 2) × 64 and the picture's frame (64, 96) from it.
struct Pt {
  double x, y;
};
Pt topFace(double x, double y) { return {64 * (x - y) + 64, 32 * (x + y) + 96}; }

struct Box {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  void add(Pt p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  bool holds(Pt p) const { return p.x >= x0 - 1e-9 && p.x <= x1 + 1e-9 && p.y >= y0 - 1e-9 && p.y <= y1 + 1e-9; }
};

// Objects that stand on no tile of their own.
const std::set<std::string> kNotTiles = {
    "isoDisplayObject", "backgroundAnimation", "breakableElements", "trigger", "meteor", "hero", "oponentPointToPoint"};

struct Scene {
  std::string name;
  int cols = 0;
  Box board;  // the drawn top-face middles of the scene's tiles
  pugi::xml_node node;
};

std::vector<Scene> scenesOf(const pugi::xml_document& doc) {
  std::vector<Scene> out;
  for (const auto& s : doc.select_nodes("//scene")) {
    Scene scene;
    scene.node = s.node();
    scene.name = scene.node.attribute("id").value();
    const pugi::xml_node layer = scene.node.find_child_by_attribute("layer", "id", "bkgn");
    scene.cols = layer.attribute("cols").as_int();
    const int rows = layer.attribute("rows").as_int();
    for (pugi::xml_node o : layer.child("objects").children()) {
      if (kNotTiles.count(o.name()) || !o.attribute("x") || !o.attribute("y")) continue;
      const double x = o.attribute("x").as_double(), y = o.attribute("y").as_double();
      if (x < 0 || y < 0 || x >= scene.cols || y >= rows) continue;
      scene.board.add(topFace(x, y));
    }
    out.push_back(scene);
  }
  return out;
}

// Where the view's centre is, in the layer's container, for a camera position: the container
// stands at position + the layer's offset (−32, −32 × cols) on the view's centre.
Pt viewCentre(const Scene& s, double px, double py) { return {32 - px, 32.0 * s.cols - py}; }

pugi::xml_document chapter(int n, std::string& name) {
  const fs::path file = fs::path(ORV_SOURCE_DIR) / "maps" / ("game_level_" + std::to_string(n) + ".xml");
  name = file.filename().string();
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_file(file.c_str())) << file;
  return doc;
}

TEST(BoardView, TheCameraRangeKeepsTheViewsCentreOverTheBoard) {
  for (int n = 1; n <= 15; ++n) {
    std::string file;
    auto doc = chapter(n, file);
    for (const auto& s : scenesOf(doc)) {
      SCOPED_TRACE(file + " " + s.name);
      ASSERT_LT(s.board.x0, s.board.x1) << "a board without tiles";
      // The range as the reader builds it: x in [rangeX − rangeWidth, rangeX], y likewise.
      const double rx = std::trunc(s.node.attribute("rangeX").as_double());
      const double ry = std::trunc(s.node.attribute("rangeY").as_double());
      const double rw = std::trunc(s.node.attribute("rangeWidth").as_double());
      const double rh = std::trunc(s.node.attribute("rangeHeight").as_double());
      ASSERT_GE(rw, 0);
      ASSERT_GE(rh, 0);
      // The four corners of the range: the corners of the rectangle the view's centre can reach.
      for (double px : {rx - rw, rx})
        for (double py : {ry - rh, ry}) {
          const Pt c = viewCentre(s, px, py);
          EXPECT_TRUE(s.board.holds(c)) << "the camera at (" << px << ", " << py << ") looks at (" << c.x << ", " << c.y
                                        << "), off the board";
        }
      // And the view can be centred on the hero's first tile: the range does not hold it off.
      if (const pugi::xml_node hero = s.node.select_node(".//hero").node()) {
        const Pt h = topFace(hero.attribute("x").as_double(), hero.attribute("y").as_double());
        const Pt lo = viewCentre(s, rx, ry), hi = viewCentre(s, rx - rw, ry - rh);
        EXPECT_TRUE(h.x >= lo.x && h.x <= hi.x && h.y >= lo.y && h.y <= hi.y)
            << "the hero's tile (" << h.x << ", " << h.y << ") is out of the camera's reach";
      }
      // The scripted camera moves (not held by the range) end over the board too: their place is
      // (destX − 16, destY), 16 being the camera's offset for the layer's 32-unit tiles.
      for (const auto& d : s.node.select_nodes(".//camera/data")) {
        const pugi::xml_node data = d.node();
        const Pt c = viewCentre(s, data.attribute("destX").as_double() - 16, data.attribute("destY").as_double());
        EXPECT_TRUE(s.board.holds(c)) << "a camera move of " << data.parent().parent().attribute("id").value()
                                      << " looks at (" << c.x << ", " << c.y << "), off the board";
      }
    }
  }
}

// A decoration's place, as the tile's origin it stands for, in root units of the layer's
// container: a background animation stands at 2 × its position and draws its pictures from there
// as a tile does; a breakable one draws its pieces at 4 × its position, which is therefore the
// middle of the top face of its tile, (64, 96) from that tile's origin.
bool onFirstTile(const std::string& kind, double x, double y) {
  const bool breakable = kind == "breakableElements";
  const double rx = breakable ? 4 * x - 64 : 2 * x, ry = breakable ? 4 * y - 96 : 2 * y;
  // Back to the cartesian plane (design units): within a tile's width of the first tile's corner,
  // where positions up to the board's size in tiles land when read as design units.
  const double ix = rx / 2, iy = ry / 2;
  const double cx = (2 * iy + ix) / 2, cy = (2 * iy - ix) / 2;
  return std::abs(cx) < 32 && std::abs(cy) < 32;
}

TEST(BoardView, NoDecorationPlaysEveryRunOnTheFirstTile) {
  // The check itself: positions written as tile indices all land there (a breakable one's with
  // the (16, 24) that puts its pieces on the tile's top face).
  EXPECT_TRUE(onFirstTile("backgroundAnimation", 3, 3) && onFirstTile("backgroundAnimation", 4, 1) &&
              onFirstTile("breakableElements", 3 + 16, 4 + 24) && onFirstTile("breakableElements", 3 + 16, 0 + 24));
  EXPECT_FALSE(onFirstTile("backgroundAnimation", 0, 96));  // tile (3, 3)
  EXPECT_FALSE(onFirstTile("breakableElements", 64, 48));   // tile (3, 0)
  int decorations = 0;
  for (int n = 1; n <= 15; ++n) {
    std::string file;
    auto doc = chapter(n, file);
    for (const char* kind : {"backgroundAnimation", "breakableElements"})
      for (const auto& d : doc.select_nodes((std::string("//layer//") + kind).c_str())) {
        ++decorations;
        int positions = 0, first = 0;
        for (pugi::xml_node p : d.node().child("positions").children("position")) {
          ++positions;
          if (onFirstTile(kind, p.attribute("x").as_double(), p.attribute("y").as_double())) ++first;
        }
        EXPECT_FALSE(positions > 0 && first == positions)
            << file << ": every place of the " << kind << " \"" << d.node().attribute("id").value()
            << "\" is on the first tile (tile indices where design units belong?)";
      }
  }
  EXPECT_GT(decorations, 0);
}

}  // namespace
