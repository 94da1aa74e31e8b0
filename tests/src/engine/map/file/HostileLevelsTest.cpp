// Level files built to hurt: deep nesting, very many tiles or scenes, and character paths that
// name what is not a character file. Each builds what it can, without crashing or hanging, and
// tears down again.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "engine/objects/walkable/Hero.h"
#include "support/ReaderFixture.h"

namespace orv::test {
namespace {

// Fills row by row, so no two tiles share a cell: with side 160, tile 161 lands on x=1, y=1. The
// ids run from t0 to t(n-1) and are unique too.
std::string tiles(int n, int side) {
  std::ostringstream s;
  for (int i = 0; i < n; ++i) s << "<tile id=\"t" << i << "\" x=\"" << i % side << "\" y=\"" << i / side << "\"/>";
  return s.str();
}

TEST_F(ReaderFixture, HostileLevelsBuildWhatTheyCan) {
  struct Case {
    const char* name;
    std::function<std::string()> xml;
    std::function<void()> check;
  };
  // The documents are made by functions, so each large text exists just while its own case is
  // being built.
  const std::vector<Case> cases = {
      {"a tile under 20,000 nested elements",
       [] {
         // Both strings grow in step, which keeps the document well formed with the tile at the
         // innermost level. Code that recursed once per level would need 20,000 stack frames here.
         std::string open, close;
         for (int i = 0; i < 20000; ++i) open += "<a>", close += "</a>";
         return level(open + "<tile id=\"deep\" x=\"2\" y=\"3\"/>" + close);
       },
       [this] { EXPECT_TRUE(layer()->getObject("deep")); }},
      {"25,000 tiles on one layer",
       [] {
         // The layer is written out to set its own grid: 160 by 160 gives 25,600 cells, and the
         // last tile, 24,999, sits at x=39, y=156, still inside.
         return "<content><scene id=\"scene1\"><layer id=\"bkgn\" rows=\"160\" cols=\"160\" width=\"32\" "
                "height=\"32\">" +
                tiles(25000, 160) + "</layer></scene></content>";
       },
       [this] { EXPECT_EQ(layer()->objects().size(), 25000u); }},
      {"2,000 scenes",
       [] {
         std::string s = "<content>";
         for (int i = 0; i < 2000; ++i) s += "<scene id=\"s" + std::to_string(i) + "\"><layer id=\"bkgn\"/></scene>";
         return s + "</content>";
       },
       [] { EXPECT_EQ(engine().scenes().size(), 2000u); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine().removeAllScenes();
    engine().init();
    // Does not stop on failure, so the later cases still run.
    EXPECT_TRUE(build(c.xml()));
    c.check();
  }
  engine().removeAllScenes();
  EXPECT_TRUE(engine().scenes().empty());
}

TEST_F(ReaderFixture, CharacterPathsThatNameNoCharacterFileLeaveAHeroWithoutOne) {
  ASSERT_EQ(mkfifo((dir_ / "pipe.zip").c_str(), 0600), 0);  // opening it would block for good
  std::filesystem::create_directories(dir_ / "folder.zip");
  // Starts with the signature of a ZIP entry, so a look at the first four bytes alone would accept
  // it.
  writeFile("junk.zip", "PK\x03\x04 not really");
  {
    // Creates the file empty; truncate then stretches it without writing any data.
    std::ofstream(dir_ / "huge.zip").close();
    ASSERT_EQ(truncate((dir_ / "huge.zip").c_str(), 200 << 20), 0);  // 200 MB of nothing
  }
  for (const char* path :
       {"pipe.zip", "folder.zip", "junk.zip", "huge.zip", "../outside.zip", "/etc/passwd", "missing.zip", ""}) {
    SCOPED_TRACE(path);
    engine().removeAllScenes();
    engine().init();
    // The bad path must not fail the level: the build succeeds and the hero is there.
    ASSERT_TRUE(build(level(std::string("<hero id=\"hero\" x=\"1\" y=\"1\" steps=\"4\" path=\"") + path + "\"/>")));
    auto hero = std::dynamic_pointer_cast<Hero>(engine().getObject("hero"));
    ASSERT_TRUE(hero);
    // Two turns are given, so that work which one turn leaves for the next has also run before the
    // check.
    platform::Timers::instance().advanceBy(1);
    platform::Timers::instance().advanceBy(1);
    EXPECT_EQ(hero->armature(), nullptr);
  }
}

}  // namespace
}  // namespace orv::test
