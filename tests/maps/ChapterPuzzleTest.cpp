// Each shipped chapter is a puzzle, read as the game reads it. (1) Every chapter is built by the
// level reader; on its collision grid, with every mechanism at its start, the hero cannot reach
// the crystal's switch, and the pieces of the intended solution, worked one at a time, let him
// reach it only with the last one: a way round one of them (a platform that already bridges a
// gap, a floor cell left open) shows up here. (2) Every piece is worked by another piece or by
// the player: named by a listener list other than the hero's (who lists everything to tell it
// his steps), by a totem block, or by a step of the recorded solution, or it acts on the hero.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/MaskDirection.h"
#include "engine/objects/tiles/Crystals.h"
#include "engine/objects/tiles/TileMask.h"
#include "engine/objects/tiles/TileTwoStates.h"
#include "engine/pathfinding/PathFinder.h"
#include "engine/pathfinding/SearchMap.h"
#include "support/ReaderFixture.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

// What one piece of a solution does to the grid, as the game's rules write it.
struct Piece {
  enum Kind {
    Open,  // a two-state tile shown, a mask tile unlocked, an ice formation shattered: its own mask
    Move,  // a platform come to rest on (x, y) at height z: its old tile closed, the new one
           // opened towards the neighbours of its height (the engine's neighbour rule)
    Pawn,  // a locking pawn dragged to (x, y): its old tile as it was before, the new one blocked
  } kind;
  std::string id;
  int x = 0, y = 0, z = 0;
};

struct Chapter {
  int no;
  std::string scene = "scene1";
  std::optional<std::pair<int, int>> start;  // where the hero plays (default: his tile)
  std::vector<Piece> atStart;                // the state that the file's grid does not show
  std::vector<Piece> solution;               // in the order the recorded solution works them
};

// The intended solutions, piece by piece.
const std::vector<Chapter>& chapters() {
  static const std::vector<Chapter> table{
      {1, "scene1", {}, {}, {{Piece::Open, "bridge"}}},
      // The star breaks the slab, the full moon raises the bridge, the platform is dragged in.
      {2, "scene1", {}, {}, {{Piece::Open, "bridge"}, {Piece::Move, "slider", 6, 2}}},
      {3, "scene1", {}, {}, {{Piece::Open, "bridge"}}},
      {4, "scene1", {}, {}, {{Piece::Open, "stoneA"}, {Piece::Move, "pad", 4, 2}}},
      {5, "scene1", {}, {}, {{Piece::Move, "raft", 3, 2}, {Piece::Move, "pad", 5, 2}}},
      {6, "scene1", {}, {}, {{Piece::Open, "roots"}}},
      {7, "scene1", {}, {}, {{Piece::Move, "floe", 5, 3}, {Piece::Move, "lift", 3, 2, 0}}},
      {8, "scene1", {}, {}, {{Piece::Open, "step"}}},
      {9, "scene1", {}, {}, {{Piece::Open, "iceBlock"}}},
      // Through the wall into the other world; there the pawn stands in the way until dragged.
      {10, "scene2", std::pair{0, 1}, {{Piece::Pawn, "pawn", 2, 1}}, {{Piece::Pawn, "pawn", 2, 0}}},
      {11, "scene1", {}, {}, {{Piece::Open, "bridge"}}},
      // The first path shows while its switch holds; the second stays.
      {12, "scene1", {}, {}, {{Piece::Open, "path"}, {Piece::Open, "pathFar"}}},
      {13, "scene1", {}, {}, {{Piece::Open, "bridge"}}},
      {14, "scene1", {}, {}, {{Piece::Open, "bridgeNear"}, {Piece::Open, "bridgeFar"}}},
      {15, "scene1", {}, {}, {{Piece::Open, "bridge"}}},
  };
  return table;
}

// The shipped maps, or a folder of drafts named by ORV_TEST_MAPS.
fs::path mapFile(int n) {
  const char* drafts = std::getenv("ORV_TEST_MAPS");
  const fs::path dir = drafts && *drafts ? fs::path(drafts) : fs::path(ORV_SOURCE_DIR) / "maps";
  return dir / ("game_level_" + std::to_string(n) + ".xml");
}
fs::path solutionFile(int n) {
  return fs::path(ORV_SOURCE_DIR) / "tests/e2e/solutions" / ("chapter_" + std::to_string(n) + ".txt");
}

// The switch the crystal listens to: the object whose listeners name the crystal.
std::string crystalSwitch(const pugi::xml_document& doc) {
  auto crystal = doc.select_node("//layer//crystal").node();
  const std::string id = crystal.attribute("id").as_string();
  for (auto& x : doc.select_nodes("//layer//*[listeners]")) {
    if (std::string(x.node().name()) == "hero") continue;
    for (auto l : x.node().child("listeners").children("listener"))
      if (id == l.attribute("id").as_string()) return x.node().attribute("id").as_string();
  }
  return "";
}

class ChapterPuzzle : public ReaderFixture {
 protected:
  IsoScenePtr scene(const std::string& id) { return engine().getSceneById(id); }

  bool reachable(const IsoScene& s, Point from, Point to) {
    PathFinder finder;
    bool found = false;
    finder.setHandlers([&](const std::vector<PathCell>&) { found = true; }, [&] { found = false; });
    finder.findPath(SearchMap::fromGrid(s.collisionArr()), {static_cast<int>(from.x) * 2, static_cast<int>(from.y) * 2},
                    {static_cast<int>(to.x) * 2, static_cast<int>(to.y) * 2});
    return found;
  }

  // Writes what the piece does into its scene's grid.
  void apply(const Piece& p) {
    auto o = engine().getObject(p.id);
    ASSERT_NE(o, nullptr) << "no object " << p.id;
    auto layer = o->layer();
    ASSERT_NE(layer, nullptr);
    auto s = layer->scene();
    ASSERT_NE(s, nullptr);
    const auto at = o->tileIndices();
    const unsigned ox = static_cast<unsigned>(at.x), oy = static_cast<unsigned>(at.y);
    switch (p.kind) {
      case Piece::Open:
        if (auto crystals = std::dynamic_pointer_cast<Crystals>(o))
          s->overwriteCollisionArrayByMaskDirections(ox, oy, crystals->maskBitsUnvisible());
        else if (auto two = std::dynamic_pointer_cast<TileTwoStates>(o))
          s->overwriteCollisionArrayByMaskDirections(ox, oy, two->maskBitsVisible());
        else if (auto mask = std::dynamic_pointer_cast<TileMask>(o))
          s->overwriteCollisionArrayByMaskDirections(ox, oy, mask->maskBitsVisible());
        else
          FAIL() << p.id << " has no mask to open";
        break;
      case Piece::Move:
        // A platform on its way closes the edges of the tile it leaves; at rest the engine opens
        // the new tile towards its neighbours of the same height.
        s->overwriteCollisionArrayByMaskDirections(ox, oy, MaskDirection(1, 1, 1, 1, 0));
        o->setTileIndices(Point(p.x, p.y));
        o->isoPtRef().z = p.z;
        engine().updateCollisionArraySingleObject(o, p.z);
        break;
      case Piece::Pawn: {
        auto& grid = s->collisionArr();
        auto cells = [&](unsigned x, unsigned y) {
          const auto cx = 2 * static_cast<std::int64_t>(x), cy = 2 * static_cast<std::int64_t>(y);
          return MaskDirection(grid.element(cx, cy - 1), grid.element(cx + 1, cy), grid.element(cx, cy + 1),
                               grid.element(cx - 1, cy), grid.element(cx, cy));
        };
        if (auto it = stamps_.find(p.id); it != stamps_.end())
          s->overwriteCollisionArrayByMaskDirections(ox, oy, it->second);
        const unsigned nx = static_cast<unsigned>(p.x), ny = static_cast<unsigned>(p.y);
        stamps_[p.id] = cells(nx, ny);
        s->overwriteCollisionArrayByMaskDirections(nx, ny, MaskDirection(1, 1, 1, 1, 1));
        o->setTileIndices(Point(p.x, p.y));
        break;
      }
    }
  }

  std::map<std::string, MaskDirection> stamps_;
};

TEST_F(ChapterPuzzle, TheCrystalsSwitchIsReachedOnlyWithTheLastPieceOfTheSolution) {
  ASSERT_EQ(chapters().size(), 15u);
  for (const auto& ch : chapters()) {
    SCOPED_TRACE("chapter " + std::to_string(ch.no));
    engine().init();
    stamps_.clear();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(mapFile(ch.no).c_str()));
    IsoMapCreatorFromXML creator;
    ASSERT_TRUE(creator.create(doc, engine()));
    // What the chapter screen does a moment after the start: the grouped platforms take their
    // cells from their neighbours.
    engine().updateCollisionArray();
    auto s = scene(ch.scene);
    ASSERT_NE(s, nullptr);
    auto hero = engine().getObject("hero");
    ASSERT_NE(hero, nullptr);
    const Point from = ch.start ? Point(ch.start->first, ch.start->second) : hero->tileIndices();
    const std::string switchId = crystalSwitch(doc);
    auto target = engine().getObject(switchId);
    ASSERT_NE(target, nullptr) << "no switch listens for the crystal";
    ASSERT_EQ(target->layer()->scene(), s) << "the crystal's switch is in another scene";
    for (const auto& p : ch.atStart) apply(p);
    EXPECT_FALSE(reachable(*s, from, target->tileIndices())) << switchId << " is reachable at the start";
    for (std::size_t i = 0; i < ch.solution.size(); ++i) {
      apply(ch.solution[i]);
      const bool last = i + 1 == ch.solution.size();
      EXPECT_EQ(reachable(*s, from, target->tileIndices()), last)
          << "after " << ch.solution[i].id << (last ? ": still unreachable" : ": reachable too early");
    }
    // An enemy of the chapter stands in the way: with the tiles of its patrol taken, the open
    // board no longer leads to the switch (else it walks where the hero never needs to go).
    for (auto& e : doc.select_nodes("//layer//oponentPointToPoint")) {
      auto grid = s->collisionArr();
      for (auto p : e.node().child("path").children("position"))
        s->overwriteCollisionArrayByMaskDirections(p.attribute("x").as_uint(), p.attribute("y").as_uint(),
                                                   MaskDirection(1, 1, 1, 1, 1));
      EXPECT_FALSE(reachable(*s, from, target->tileIndices()))
          << e.node().attribute("id").as_string() << " patrols off the way to " << switchId;
      s->setCollisionArr(grid);
    }
  }
}

// A step of a recorded solution and the tile it works at.
struct Step {
  std::string what;
  int x, y;
};

std::vector<Step> solutionSteps(int n) {
  static const std::set<std::string> kinds{"tap-tile", "tap-button", "tap-object", "swipe-object", "drag-tile"};
  std::vector<Step> steps;
  std::ifstream f(solutionFile(n));
  // Read word by word: std::regex trips a false "may be used uninitialized" in the optimised builds.
  for (std::string line; std::getline(f, line);) {
    std::istringstream words(line);
    Step s;
    if (words >> s.what >> s.x >> s.y && kinds.count(s.what)) steps.push_back(s);
  }
  return steps;
}

TEST(ChapterPieces, EveryPieceOfEveryChapterIsWorkedBySomethingOrSomeone) {
  // Kinds that are scenery, the floor and the hero himself.
  const std::set<std::string> scenery{"isoDisplayObject", "backgroundAnimation", "breakableElements", "tile", "hero"};
  // Another way to the same goal, worked by whoever takes it.
  const std::map<int, std::set<std::string>> otherWays{{8, {"swHint"}}};
  // By their rules these only show: an interval trap changes no cell and a stepping platform is
  // moved by nothing in the game; the chapters show them on the way, and nothing depends on them.
  const std::set<std::string> showOnly{"intervalTrap", "platformManual"};
  for (int n = 1; n <= 15; ++n) {
    SCOPED_TRACE("chapter " + std::to_string(n));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(mapFile(n).c_str()));
    std::set<std::string> named;
    for (auto& x : doc.select_nodes("//layer//listener")) {
      auto owner = x.node().parent().parent();
      if (std::string(owner.name()) != "hero") named.insert(x.node().attribute("id").as_string());
    }
    for (auto& x : doc.select_nodes("//layer//block/tiles/tile")) named.insert(x.node().attribute("id").as_string());
    const auto steps = solutionSteps(n);
    ASSERT_FALSE(steps.empty()) << "no recorded solution";
    for (auto& x : doc.select_nodes("//layer/objects/*")) {
      const auto node = x.node();
      const std::string kind = node.name(), id = node.attribute("id").as_string();
      if (scenery.count(kind) || showOnly.count(kind)) continue;
      if (auto w = otherWays.find(n); w != otherWays.end() && w->second.count(id)) continue;
      if (named.count(id)) continue;
      // A step at the object's tile works it (the switches, the totems, the dragged pieces).
      const int ox = node.attribute("x").as_int(), oy = node.attribute("y").as_int();
      bool worked = false;
      for (const auto& s : steps) worked = worked || (s.x == ox && s.y == oy);
      // A walker that lists the hero acts on him (it stands in his way).
      for (auto l : node.child("listeners").children("listener"))
        worked = worked || std::string(l.attribute("id").as_string()) == "hero";
      EXPECT_TRUE(worked) << kind << " \"" << id << "\" at (" << ox << ", " << oy
                          << ") is worked by no piece and no step of the solution";
    }
    // A totem turns something: each of its blocks tells its angle to some piece.
    for (auto& b : doc.select_nodes("//layer//*[self::totem or self::totemForMasks]//block"))
      EXPECT_TRUE(b.node().select_node("tiles/tile[@id]"))
          << "a block of " << b.node().parent().parent().attribute("id").as_string() << " moves nothing";
  }
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// A tutorial trigger stops the hero where it fires: on its own tile, which it watches. That tile
// is where a walk of the recorded solution ends to work something (the next step is no further
// walk), so that it never stops him half-way and makes him tap again; tiles it watches besides
// only hide its markers once he walks on. Its markers point at pieces still to be worked, not at
// one already used.
TEST(ChapterTutorials, TriggersWaitWhereAWalkEndsAndPointAhead) {
  for (int n = 1; n <= 15; ++n) {
    SCOPED_TRACE("chapter " + std::to_string(n));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(mapFile(n).c_str()));
    const auto steps = solutionSteps(n);
    for (auto& t : doc.select_nodes("//layer//trigger")) {
      const auto trigger = t.node();
      const std::string id = trigger.attribute("id").as_string();
      const int x = trigger.attribute("x").as_int(), y = trigger.attribute("y").as_int();
      bool watched = false;
      for (auto& w : doc.select_nodes(("//layer//*[listeners/listener/@id='" + id + "']").c_str()))
        watched = watched || (std::string(w.node().name()) != "hero" && w.node().attribute("x").as_int() == x &&
                              w.node().attribute("y").as_int() == y);
      EXPECT_TRUE(watched) << "trigger " << id << " does not watch its own tile (" << x << ", " << y << ")";
      std::size_t at = steps.size();
      for (std::size_t i = 0; i < steps.size() && at == steps.size(); ++i)
        if (steps[i].what == "tap-tile" && steps[i].x == x && steps[i].y == y &&
            (i + 1 == steps.size() || steps[i + 1].what != "tap-tile"))
          at = i;
      EXPECT_LT(at, steps.size()) << "trigger " << id << " stands on (" << x << ", " << y
                                  << "), where no walk of the solution ends to work something";
      if (at == steps.size()) continue;
      for (auto& mk : trigger.select_nodes(".//marker")) {
        const std::string tileId = mk.node().attribute("tileId").as_string();
        auto marked = doc.select_node(("//layer//*[@id='" + tileId + "']").c_str()).node();
        ASSERT_TRUE(marked) << "marker on " << tileId << ", which is no object";
        const int mx = marked.attribute("x").as_int(), my = marked.attribute("y").as_int();
        for (std::size_t i = 0; i < at; ++i)
          EXPECT_FALSE(steps[i].what != "tap-tile" && steps[i].x == mx && steps[i].y == my)
              << "trigger " << id << " marks " << tileId << ", worked before the hero reaches the trigger";
      }
    }
  }
}

}  // namespace
}  // namespace orv::test
