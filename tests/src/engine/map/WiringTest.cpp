// Mediator wiring: mates only from the direct children of `objects`, listeners in document order
// at any depth, unknown ids skipped, a mate named twice registered once; the loader's async
// completion with its generation token, and the failures of both.
#include "engine/map/IsoMap.h"
#include "engine/map/XMLLoader.h"
#include "engine/mediator/Mediator.h"
#include "support/ReaderFixture.h"

namespace orv::test {

namespace {

std::vector<std::string> ids(const std::vector<IsoDisplayObjectPtr>& v) {
  std::vector<std::string> out;
  for (auto& o : v) out.push_back(o->id());
  return out;
}

const char* kWiredLevel = R"(<content>
  <scene id="scene1">
    <layer id="bkgn" rows="10" cols="10" width="32" height="32">
      <objects>
        <hero id="hero" x="1" y="1" mediatorMate="1"/>
        <tile id="m1" x="0" y="0" mediatorMate="1">
          <listeners><listener id="l2"/><listener id="nobody"/><listener id="l1"/></listeners>
          <content><listener id="l3"/></content>
        </tile>
        <tile id="m2" x="1" y="0" mediatorMate="2"/>
        <tile id="notMate" x="2" y="0" mediatorMate="0"><listeners><listener id="l1"/></listeners></tile>
        <tile id="emptyMate" x="3" y="0" mediatorMate=""/>
        <tile id="noAttr" x="4" y="0"/>
        <tile id="wordMate" x="5" y="0" mediatorMate="true"/>
        <unknownKind id="missing" mediatorMate="1"/>
        <tile id="m1" x="6" y="0" mediatorMate="1"><listeners><listener id="l4"/></listeners></tile>
        <isoDisplayObject id="outer" mediatorMate="1"><tile id="nested" x="7" y="0" mediatorMate="1"/></isoDisplayObject>
        <isoDisplayObject id="l1"/><isoDisplayObject id="l2"/><isoDisplayObject id="l3"/><isoDisplayObject id="l4"/>
        <isoDisplayObject id="both" type="scene1" mediatorMate="1"/>
      </objects>
      <tile id="bare" x="8" y="0" mediatorMate="1"/>
    </layer>
  </scene>
  <scene id="scene2"><layer id="bkgn" rows="4" cols="4" width="32" height="32"><objects>
    <isoDisplayObject id="both" type="scene2" mediatorMate="1"/>
  </objects></layer></scene>
</content>)";

}  // namespace

class WiringTest : public ReaderFixture {
 protected:
  void SetUp() override {
    ReaderFixture::SetUp();
    mediator = std::make_shared<Mediator>();
    map = std::make_shared<IsoMap>(mediator);
  }
  bool setup(const std::string& xml) {
    doc_.load_string(xml.c_str());
    return map->setupMapAndMediators(doc_, engine());
  }
  MediatorPtr mediator;
  IsoMapPtr map;
};

TEST_F(WiringTest, MatesAndListeners) {
  int completes = 0;
  std::size_t matesAtComplete = 0;
  map->addEventListener(IsoMap::COMPLETE, [&](platform::Event&) {
    ++completes;
    matesAtComplete = mediator->numMates();
  });
  ASSERT_TRUE(setup(kWiredLevel));
  // "complete" ran inside the call, after the wiring.
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(matesAtComplete, mediator->numMates());

  // Mates: direct children of `objects` whose flag is set and whose id names an object, in
  // document order; m1 named twice is registered once; "nested" and "bare" never are.
  const std::vector<std::string> expected{"hero", "m1", "m2", "outer", "both"};
  EXPECT_EQ(ids(mediator->mates()), expected);
  auto m1 = engine().getObject("m1");
  EXPECT_EQ(m1->tileIndices().x, 6);  // the later element of the id
  EXPECT_EQ(m1->mediator(), mediator);
  EXPECT_FALSE(engine().getObject("nested")->mediator());
  EXPECT_FALSE(engine().getObject("notMate")->mediator());
  EXPECT_FALSE(engine().getObject("wordMate")->mediator());

  // Listeners at any depth in document order, unknown ids skipped, both elements' lists kept.
  const std::vector<std::string> listeners{"l2", "l1", "l3", "l4"};
  EXPECT_EQ(ids(m1->listeners()), listeners);
  // A non-mate's list is not read.
  EXPECT_TRUE(engine().getObject("notMate")->listeners().empty());
  // A mate id in both scenes names the object of the scene built first.
  EXPECT_EQ(mediator->getMate("both")->type(), "scene1");
}

TEST_F(WiringTest, MessagesReachTheMateOnce) {
  // A duplicate registration would hand every broadcast to the object twice.
  struct Counter : IsoDisplayObject {
    using IsoDisplayObject::IsoDisplayObject;
    int got = 0;
    void recive(Message&) override { ++got; }
  };
  ASSERT_TRUE(setup(kWiredLevel));
  auto l = layer();
  auto counter = platform::make<Counter>("m1", Point(0, 0), 0, l);
  l->addObject(counter);  // takes the id "m1" in the layer
  doc_.load_string(
      R"(<content><objects><a id="m1" mediatorMate="1"/><b id="m1" mediatorMate="1"/></objects></content>)");
  auto fresh = std::make_shared<Mediator>();
  IsoMap(fresh).wireMediators(doc_, engine());
  EXPECT_EQ(fresh->numMates(), 1u);
  Message msg;
  fresh->notifyAll(msg);
  EXPECT_EQ(counter->got, 1);
}

TEST_F(WiringTest, FailedBuildIsNotWiredAndRaisesNothing) {
  int completes = 0;
  map->addEventListener(IsoMap::COMPLETE, [&](platform::Event&) { ++completes; });
  EXPECT_FALSE(
      setup(R"(<content><scene id="scene1"><layer id="bkgn"><objects><tile id="a" mediatorMate="1"/></objects></layer>
                        <layer id="bkgn"/></scene></content>)"));
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(mediator->numMates(), 0u);
  EXPECT_TRUE(engine().scenes().empty());
}

TEST_F(WiringTest, NoMediatorOrNoObjectsWiresNothing) {
  ASSERT_TRUE(setup(
      R"(<content><scene id="scene1"><layer id="bkgn"><tile id="a" mediatorMate="1"/></layer></scene></content>)"));
  EXPECT_EQ(mediator->numMates(), 0u);  // without an `objects` container nothing is a mate
  mediator.reset();
  engine().removeAllScenes();
  EXPECT_TRUE(setup(kWiredLevel));  // the mediator is gone: built, nothing wired, no crash
}

// ---- The loader ----

TEST_F(WiringTest, LoaderCompletesOnALaterTurn) {
  writeFile("maps/game_level_1.xml", kWiredLevel);
  auto loader = std::make_shared<XMLLoader>();
  int completes = 0, errors = 0;
  loader->addEventListener(XMLLoader::COMPLETE, [&](platform::Event&) { ++completes; });
  loader->addEventListener(XMLLoader::IO_ERROR, [&](platform::Event&) { ++errors; });
  loader->load("maps/game_level_1.xml");
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(loader->isLoading());
  platform::Timers::instance().advanceBy(1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(errors, 0);
  EXPECT_FALSE(loader->isLoading());
  EXPECT_TRUE(map->setupMapAndMediators(loader->xml(), engine()));
  EXPECT_EQ(mediator->numMates(), 5u);
}

TEST_F(WiringTest, LoaderFailures) {
  writeFile("maps/bad.xml", "<content><scene id=\"scene1\"></layer></content>");
  writeFile("maps/truncated.xml", std::string(kWiredLevel).substr(0, 300));
  writeFile("maps/empty.xml", "");
  writeFile("secret.xml", "<content/>");
  std::filesystem::create_directories(dir_ / "maps" / "folder.xml");
  struct Case {
    const char* name;
    const char* path;
  };
  const Case cases[] = {{"missing", "maps/none.xml"},        {"does not parse", "maps/bad.xml"},
                        {"truncated", "maps/truncated.xml"}, {"empty", "maps/empty.xml"},
                        {"a folder", "maps/folder.xml"},     {"outside", "maps/../../secret.xml"},
                        {"absolute", "/etc/hostname"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto loader = std::make_shared<XMLLoader>();
    int completes = 0, errors = 0;
    loader->addEventListener(XMLLoader::COMPLETE, [&](platform::Event&) { ++completes; });
    loader->addEventListener(XMLLoader::IO_ERROR, [&](platform::Event&) { ++errors; });
    loader->load(c.path);
    platform::Timers::instance().advanceBy(1);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(loader->xml().first_child());
  }
}

TEST_F(WiringTest, LoaderGenerationToken) {
  writeFile("maps/a.xml", "<content><scene id=\"A\"/></content>");
  writeFile("maps/b.xml", "<content><scene id=\"B\"/></content>");
  auto loader = std::make_shared<XMLLoader>();
  std::vector<std::string> seen;
  loader->addEventListener(XMLLoader::COMPLETE, [&](platform::Event&) {
    seen.push_back(loader->xml().first_child().child("scene").attribute("id").value());
  });
  // A newer request supersedes the running one.
  loader->load("maps/a.xml");
  loader->load("maps/b.xml");
  platform::Timers::instance().advanceBy(1);
  EXPECT_EQ(seen, std::vector<std::string>{"B"});
  // A closed request never completes; a destroyed loader forgets its document.
  loader->load("maps/a.xml");
  loader->unload();
  platform::Timers::instance().advanceBy(1);
  EXPECT_EQ(seen.size(), 1u);
  loader->destroy();
  EXPECT_FALSE(loader->xml().first_child());
  // A loader that goes away before its file arrives is never called back.
  {
    XMLLoader gone;
    gone.addEventListener(XMLLoader::COMPLETE, [&](platform::Event&) { seen.push_back("gone"); });
    gone.load("maps/a.xml");
  }
  platform::Timers::instance().advanceBy(1);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(WiringTest, MapLoadsBuildsAndWires) {
  writeFile("maps/game_level_2.xml", kWiredLevel);
  int completes = 0;
  map->addEventListener(IsoMap::COMPLETE, [&](platform::Event&) { ++completes; });
  map->load("maps/game_level_2.xml");
  EXPECT_EQ(completes, 0);
  platform::Timers::instance().advanceBy(1);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(engine().getObject("hero"));
  EXPECT_EQ(mediator->numMates(), 5u);
}

}  // namespace orv::test
