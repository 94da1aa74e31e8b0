// The script of a headless run: what it accepts, what it refuses with the line, and what a run
// does to the application (touches at stage points, frames, the back key, checks).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "HeadlessScript.h"
#include "platform/display/Quad.h"
#include "platform/display/Touch.h"
#include "support/ShellFixture.h"

namespace orv::test {
namespace {

using namespace platform;

TEST(HeadlessScriptParse, RefusesBadLinesNamingTheLine) {
  struct Case {
    const char* text;
    const char* error;  // nullptr: accepted
  };
  const Case cases[] = {
      {"# only a comment\n\n   \n", nullptr},
      {"wait 1.5\nframes 3\ntap 10 20  # a tap\nswipe 1 2 3 4\nswipe 1 2 3 4 12\nback\nshot a.png\n", nullptr},
      {"expect scene menu\nuntil scene game\nuntil scene game 30\nprint scene\n", nullptr},
      {"print\n", "line 1: print takes 1 word(s) and 0 number(s)"},
      {"wait\n", "line 1: wait takes 0 word(s) and 1 number(s)"},
      {"tap 1\n", "line 1: tap takes 0 word(s) and 2 number(s)"},
      {"wait 1\njump 3\n", "line 2: unknown command \"jump\""},
      {"tap 1 x\n", "line 1: \"x\" is not a number"},
      {"wait nan\n", "line 1: \"nan\" is not a number"},
      {"wait -1\n", "line 1: \"-1\" is negative"},
      {"swipe 1 2 3 4 5 6\n", "line 1: swipe takes 0 word(s) and 4 to 5 number(s)"},
      {"expect scene\n", "line 1: expect takes 2 word(s) and 0 number(s)"},
      {"until scene game 1e9\n", "line 1: \"1e9\" is not a number"},
      {"tap-tile 3 2\ndrag-tile 1 1 1 4\ndrag-tile 1 1 1 4 3\ntap-if state movie 876 33\n", nullptr},
      {"tap-button 2 0\ntap-object 4 4\ntap-object 4 4 2\nswipe-object 4 4 1 120\nswipe-object 4 4 1 120 12\n",
       nullptr},
      {"swipe-object 4 4 1\n", "line 1: swipe-object takes 0 word(s) and 4 to 5 number(s)"},
      {"tap-object 4 4 2 1\n", "line 1: tap-object takes 0 word(s) and 2 to 3 number(s)"},
      {"tap-tile 3\n", "line 1: tap-tile takes 0 word(s) and 2 number(s)"},
      {"drag-tile 1 1 1\n", "line 1: drag-tile takes 0 word(s) and 4 to 5 number(s)"},
      {"tap-if state movie x 2\n", "line 1: \"x\" is not a number"},
      {"tap-if state movie 1\n", "line 1: tap-if takes 2 word(s) and 2 number(s)"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto script = HeadlessScript::parse(c.text, &error);
    if (!c.error) {
      EXPECT_TRUE(script) << c.text << " -> " << error;
    } else {
      EXPECT_FALSE(script) << c.text;
      EXPECT_EQ(error, c.error) << c.text;
    }
  }
  EXPECT_FALSE(HeadlessScript::load("/nonexistent/script.txt", nullptr));
}

class HeadlessScriptRun : public ShellFixture {};

TEST_F(HeadlessScriptRun, TouchesLandAtStagePointsAndChecksStopTheRun) {
  // A full-stage target that logs the phase and the point of every touch it gets.
  auto pad = make<Quad>(480, 800);
  app->stage().addChild(pad);
  std::vector<std::string> seen;
  pad->addEventListener(Event::TOUCH, [&](Event& e) {
    auto* te = dynamic_cast<TouchEvent*>(&e);
    for (auto& t : te->getTouches(pad.get())) {
      const char* phase = t.phase == TouchPhase::Began ? "began" : t.phase == TouchPhase::Moved ? "moved" : "ended";
      seen.push_back(std::string(phase) + " " + std::to_string(static_cast<int>(t.globalX)) + "," +
                     std::to_string(static_cast<int>(t.globalY)));
    }
  });
  int backs = 0;
  app->stage().addEventListener(Event::KEY_DOWN, [&](Event&) { ++backs; });
  int counter = 0;
  HeadlessScript::Probes probes{{"count", [&] { return std::to_string(counter); }}};
  app->stage().addEventListener(Event::ENTER_FRAME, [&](Event&) { ++counter; });

  auto script = HeadlessScript::parse(
      "tap 100 200\nswipe 10 10 50 90 2\nback\nexpect count 7\nframes 3\nuntil count 20 1\nexpect count 20\n", nullptr);
  ASSERT_TRUE(script);
  std::FILE* log = std::tmpfile();
  EXPECT_EQ(script->run(*app, probes, log), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"began 100,200", "ended 100,200", "began 10,10", "moved 30,50",
                                            "moved 50,90", "ended 50,90"}));
  EXPECT_EQ(backs, 1);

  // A check that fails ends the run there; an unknown probe fails too.
  auto failing = HeadlessScript::parse("expect count 0\nframes 5\n", nullptr);
  const int before = counter;
  EXPECT_EQ(failing->run(*app, probes, log), 1);
  EXPECT_EQ(counter, before);
  EXPECT_EQ(HeadlessScript::parse("expect nothing x\n", nullptr)->run(*app, probes, log), 1);
  // An until that times out fails after its frames.
  EXPECT_EQ(HeadlessScript::parse("until count 0 0.1\n", nullptr)->run(*app, probes, log), 1);
  EXPECT_EQ(counter, before + 5);
  std::fclose(log);
}

// The frames each command runs, every command of the table among them: a new command comes with
// its case.
TEST_F(HeadlessScriptRun, EachCommandRunsItsFrames) {
  const std::string shot = ::testing::TempDir() + "orv_script_frames.png";
  struct Case {
    std::string text;
    long frames;
    int status;
  };
  const Case cases[] = {
      {"wait 0.1", 5, 0},
      {"wait 0.03", 2, 0},
      {"frames 3", 3, 0},
      {"tap 1 1", 2, 0},
      {"down 1 1", 1, 0},
      {"move 2 2", 1, 0},
      {"up 2 2", 1, 0},
      {"swipe 0 0 9 9 4", 6, 0},
      {"swipe 0 0 9 9", 10, 0},
      {"back", 1, 0},
      {"deactivate", 1, 0},
      {"activate", 1, 0},
      {"shot " + shot, 0, 0},
      {"print a", 0, 0},
      {"expect a b", 0, 0},
      {"until a b 1", 0, 0},
      {"until a c 0.1", 5, 1},
      {"tap-if a b 1 1", 2, 0},
      {"tap-if a c 1 1", 0, 0},
      {"tap-tile 1 1", 2, 0},
      {"tap-button 1 1", 2, 0},
      {"tap-object 1 1 1", 2, 0},
      {"swipe-object 1 1 0 90 4", 6, 0},
      {"drag-tile 0 0 2 2 3", 2 + 3 + HeadlessScript::DRAG_HOLD_FRAMES - 1, 0},
      {"drag-tile 0 0 2 2", 2 + 8 + HeadlessScript::DRAG_HOLD_FRAMES - 1, 0},
  };
  long frames = 0;
  app->stage().addEventListener(Event::ENTER_FRAME, [&](Event&) { ++frames; });
  HeadlessScript::Probes probes{{"a", [] { return std::string("b"); }}};
  HeadlessScript::TileLocator tiles = [](double x, double y, HeadlessScript::TilePart, int) {
    return std::optional<std::pair<double, double>>(std::make_pair(10 * x, 10 * y));
  };
  std::FILE* log = std::tmpfile();
  std::set<std::string> covered;
  for (const Case& c : cases) {
    std::string error;
    auto script = HeadlessScript::parse(c.text, &error);
    ASSERT_TRUE(script) << error;
    covered.insert(script->commands().at(0).name);
    const long before = frames;
    EXPECT_EQ(script->run(*app, probes, log, tiles), c.status) << c.text;
    EXPECT_EQ(frames - before, c.frames) << c.text;
  }
  std::fclose(log);
  std::remove(shot.c_str());
  std::set<std::string> table;
  for (const auto& t : HeadlessScript::commandTable()) table.insert(t.name);
  EXPECT_EQ(covered, table);
}

// The parser reads a command's shape from its arguments: the words come first and the numbers
// that may be left out last, or a number would land in another's place.
TEST(HeadlessScriptCommands, ArgumentsSpellWordsFirstAndOptionalNumbersLast) {
  std::set<std::string> names;
  for (const auto& t : HeadlessScript::commandTable()) {
    EXPECT_TRUE(names.insert(t.name).second) << "twice: " << t.name;
    EXPECT_TRUE(t.run) << t.name;
    std::istringstream in(t.arguments);
    int stage = 0;  // 0 words, 1 numbers, 2 numbers that may be left out
    for (std::string a; in >> a;) {
      const int kind = a == "NAME" || a == "VALUE" || a == "FILE" ? 0 : a.front() == '[' ? 2 : 1;
      EXPECT_GE(kind, stage) << t.name << " " << t.arguments;
      EXPECT_TRUE(kind != 2 || a.back() == ']') << t.name << " " << t.arguments;
      stage = kind;
    }
  }
}

// The README lists the commands of the table, each with its arguments and its line of help, in
// the table's order.
TEST(HeadlessScriptCommands, TheReadmeListsTheTable) {
  std::ifstream in(std::filesystem::path(ORV_SOURCE_DIR) / "README.md");
  ASSERT_TRUE(in);
  // The items "  - `usage`: help" of the list, a wrapped help joined.
  std::vector<std::string> documented;
  bool inOptions = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) inOptions = line == "## Options";
    if (!inOptions) continue;
    if (line.rfind("  - `", 0) == 0)
      documented.push_back(line.substr(4));
    else if (line.rfind("    ", 0) == 0 && !documented.empty() && line.find_first_not_of(' ') == 4)
      documented.back() += " " + line.substr(4);
  }
  std::vector<std::string> table;
  for (const auto& t : HeadlessScript::commandTable())
    table.push_back("`" + std::string(t.name) + (*t.arguments ? " " : "") + t.arguments + "`: " + t.help);
  EXPECT_EQ(documented, table);
}

TEST_F(HeadlessScriptRun, TileCommandsTouchWhereTheLocatorSaysWhenTheyRun) {
  auto pad = make<Quad>(480, 800);
  app->stage().addChild(pad);
  std::vector<std::string> seen;
  // The frame of every touch, to tell the hold of a drag.
  int frames = 0;
  std::vector<int> at;
  app->stage().addEventListener(Event::ENTER_FRAME, [&](Event&) { ++frames; });
  pad->addEventListener(Event::TOUCH, [&](Event& e) {
    auto* te = dynamic_cast<TouchEvent*>(&e);
    for (auto& t : te->getTouches(pad.get())) {
      at.push_back(frames);
      const char* phase = t.phase == TouchPhase::Began ? "began" : t.phase == TouchPhase::Moved ? "moved" : "ended";
      seen.push_back(std::string(phase) + " " + std::to_string(static_cast<int>(t.globalX)) + "," +
                     std::to_string(static_cast<int>(t.globalY)));
    }
  });
  // A board 3 x 3 whose tiles sit 100 px apart and that scrolls by 10 px with every lookup of a
  // tile, as a camera that moves between commands does; the tile (2, 2) takes no taps. A switch's
  // button is 1 px right of its tile, an object's part N is N px below it. Its cells lie on a
  // plane 1000 px to the right, which only the difference of two tells.
  using Part = HeadlessScript::TilePart;
  int lookups = 0;
  HeadlessScript::TileLocator tiles = [&](double x, double y, Part part,
                                          int index) -> std::optional<std::pair<double, double>> {
    if (x > 2 || y > 2) return std::nullopt;
    if (part == Part::Cell) return std::make_pair(1000 + 100 * x, 100 * y);
    if (x == 2 && y == 2) return std::nullopt;
    const double scroll = 10 * lookups++;
    return std::make_pair(100 * x + scroll + (part == Part::Button ? 1 : 0),
                          100 * y + (part == Part::Object ? index : 0));
  };
  std::string state = "movie";
  HeadlessScript::Probes probes{{"state", [&] { return state; }}};
  std::FILE* log = std::tmpfile();
  auto script = HeadlessScript::parse(
      "tap-tile 1 2\ndrag-tile 0 0 2 1 2\ntap-if state movie 5 6\ntap-if state loading 7 8\ntap-button 0 1\n"
      "tap-object 1 1\ntap-object 1 1 3\nswipe-object 1 1 2 30 3\n",
      nullptr);
  ASSERT_TRUE(script);
  EXPECT_EQ(script->run(*app, probes, log, tiles), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"began 100,200", "ended 100,200", "began 10,0", "moved 110,50",
                                            "moved 210,100", "ended 210,100", "began 5,6", "ended 5,6", "began 21,100",
                                            "ended 21,100", "began 130,100", "ended 130,100", "began 140,103",
                                            "ended 140,103", "began 150,102", "moved 160,102", "moved 170,102",
                                            "moved 180,102", "ended 180,102"}));

  // The drag was held before it moved: its first move comes the hold's frames after its touch.
  ASSERT_GE(at.size(), 4u);
  EXPECT_EQ(at[3] - at[2], HeadlessScript::DRAG_HOLD_FRAMES);
  EXPECT_EQ(at[1] - at[0], 1);

  // A tile that is not there, or no locator at all, fails the run before any touch.
  seen.clear();
  struct Case {
    const char* text;
    bool withLocator;
  };
  for (const Case& c : {Case{"tap-tile 2 2\n", true}, Case{"drag-tile 0 0 5 0\n", true}, Case{"tap-tile 0 0\n", false},
                        Case{"tap-if nothing x 1 1\n", true}}) {
    auto failing = HeadlessScript::parse(c.text, nullptr);
    ASSERT_TRUE(failing) << c.text;
    EXPECT_EQ(failing->run(*app, probes, log, c.withLocator ? tiles : HeadlessScript::TileLocator{}), 1) << c.text;
  }
  EXPECT_TRUE(seen.empty());
  std::fclose(log);
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// The life-cycle commands go the way the system's own background and foreground events go: the
// application raises its deactivation and activation, and a frame runs after each.
TEST_F(HeadlessScriptRun, DeactivateAndActivateRaiseTheApplicationsLifeCycleEvents) {
  std::string error;
  EXPECT_FALSE(HeadlessScript::parse("deactivate 1\n", &error));
  EXPECT_EQ(error, "line 1: deactivate takes 0 word(s) and 0 number(s)");
  auto script = HeadlessScript::parse("deactivate\nexpect active 0\nactivate\nexpect active 1\nactivate\n", &error);
  ASSERT_TRUE(script) << error;
  std::vector<std::string> seen;
  app->addEventListener(Event::DEACTIVATE, [&](Event&) { seen.push_back("deactivate"); });
  app->addEventListener(Event::ACTIVATE, [&](Event&) { seen.push_back("activate"); });
  int frames = 0;
  app->stage().addEventListener(Event::ENTER_FRAME, [&](Event&) { ++frames; });
  HeadlessScript::Probes probes{{"active", [&] { return std::string(app->isActive() ? "1" : "0"); }}};
  std::FILE* log = std::tmpfile();
  EXPECT_EQ(script->run(*app, probes, log), 0);
  std::fclose(log);
  // A second activation while active is no event, as on the device.
  EXPECT_EQ(seen, (std::vector<std::string>{"deactivate", "activate"}));
  EXPECT_EQ(frames, 3);
}

}  // namespace
}  // namespace orv::test
