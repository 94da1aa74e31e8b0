// Bells rung by floor switches, and the bell-order puzzle of small bells and the sound board.
#include <cstring>
#include <map>

#include "../SuperBoard.h"
#include "engine/objects/superObjects/Meteor.h"
#include "engine/objects/superObjects/bellAndMasterSound/Bell.h"
#include "engine/objects/superObjects/bellAndMasterSound/SmallBell.h"
#include "engine/objects/superObjects/bellAndMasterSound/SoundMaster.h"
#include "engine/objects/switches/Switch.h"
#include "engine/objects/walkable/WalkableObject.h"
#include "view/misc/MovieClipExtended.h"

namespace supertest {
namespace {

// Rings bells and small bells and checks the sound, the message and the board that follows the
// order of rings. A floor switch reaches a bell by a message, while a small bell is rung by
// touching the stage at its picture. For the puzzle the fixture wires listeners both ways: bells
// report rings to the board, and the board tells the bells when they may ring. The hero must stop
// on the watched tile before a tap counts, and a swing must end before the same bell rings again,
// so ringInTurn lets time pass after each tap.
constexpr const char* CHANGE = "switch - change state";

// A hero whose next tile a test sets, as a walk would.
class SteppingHero : public Hero {
 public:
  using Hero::Hero;
  void setNext(Point p) { nextTileIndices_ = p; }
};

class Bells : public SuperBoard {
 protected:
  void SetUp() override {
    SuperBoard::SetUp();
    // Only created here: poke hands the message straight to its target, so the switch needs a
    // place on the layer only where a test has it lose a listener.
    floorSwitch = std::make_shared<Poker<Switch>>("sw", Point(4, 4), 0, layer);
  }
  void flip(IsoDisplayObject& to, bool value) { floorSwitch->poke(checked(value, CHANGE), to); }

  SmallBellPtr smallBell(const std::string& id, Point at) {
    auto b = std::make_shared<SmallBell>(id, at, 0, layer, false, 5);
    b->addBellContent("swing", Point(0, 0), 12);
    b->addRune(SmallBell::RUNE_ACTIVE, "runeOn", Point(0, 0));
    b->addRune(SmallBell::RUNE_INACTIVE, "runeOff", Point(0, 0));
    return place(b);
  }
  // A board watching the tile (1, 1), its order the given bells, with its bells as listeners
  // and the bells with it as theirs; `done` hears the completion.
  void puzzle(const std::vector<std::string>& order) {
    board = std::make_shared<SoundMaster>("board", Point(3, 0), 0, layer, order, 0);
    for (const char* pic : {"board0", "board1", "board2"}) board->addBodyContent(pic, Point(0, 0));
    board->setCameraData(CameraData(Point(0, 0), Point(5, 5), 0, 1, 0));
    place(board);
    for (auto [id, at] : {std::pair{"A", Point(0, 4)}, {"B", Point(1, 4)}, {"C", Point(2, 4)}}) {
      auto b = smallBell(id, at);
      b->addListener(board);
      board->addListener(b);
      bells[id] = b;
    }
    done = listenTo(*board, "done");
    tile(1, 1)->addListener(board);
  }
  // What the floor tile relays of the hero.
  void heroOnTile(const char* state, Point next) {
    if (!walker) {
      walker = std::make_shared<SteppingHero>("hero", Point(1, 1), 0, layer, 10, "game object - hero", 0, "");
      place(walker);
    }
    // The state alone does not tell a stop from a pass: standing with the next tile at (1, 1) is a
    // stop, standing with (2, 1) is a step on the way.
    walker->setNext(next);
    Message m;
    m.setObject(msgkey::sender, tile(1, 1));
    m.set(msgkey::state, state);
    m.setNull(msgkey::order);
    m.setObject(msgkey::objectOnTile, walker);
    board->recive(m);
  }
  void tapBell(const std::string& id) {
    const Point at = bells[id]->bellAnim()->localToGlobal(Point(2, 2));
    stage_->touchBegan(1, at.x, at.y);
    stage_->touchEnded(1, at.x, at.y);
  }
  void ringInTurn(const std::string& ids) {
    for (char c : ids) {
      tapBell(std::string(1, c));
      run(0.5);  // the swing ends before the next tap
    }
  }
  // The body holds one picture for each right ring in a row, so its child count is the progress a
  // player sees.
  std::size_t shownPictures() const { return static_cast<std::size_t>(board->body()->numChildren()); }

  std::shared_ptr<Poker<Switch>> floorSwitch;
  SoundMasterPtr board;
  std::map<std::string, SmallBellPtr> bells;
  std::shared_ptr<Recorder> done;
  std::shared_ptr<SteppingHero> walker;
};

TEST_F(Bells, ABellRingsAfterItsDelayForEveryChangeWithTheLatestValue) {
  auto bell = std::make_shared<Bell>("bell", Point(1, 1), 0, layer, false, 2);
  bell->addBellContent("swing", Point(0, 0), 12);
  place(bell);
  auto rec = listenTo(*bell);
  flip(*bell, true);
  run(0.5);
  flip(*bell, false);
  // 0.5 + 1.46 is 1.96, two frames short of the delay of 2; the 0.04 after that brings the first
  // ring, and 0.5 more the second, since each change has a delay of its own.
  run(1.46);
  EXPECT_TRUE(rec->got.empty());
  run(0.04);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sBell1"});
  EXPECT_TRUE(bell->bellAnim()->isPlaying());
  run(0.5);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sBell1"});
  // The true of the first change is gone by the time its ring comes, for the value is read at the
  // ring.
  EXPECT_EQ(rec->checks(), (std::vector<bool>{false, false}));
}

TEST_F(Bells, OnlyAFloorSwitchRingsABellAndAOneStateBellIsDroppedAfterItsRing) {
  auto bell = std::make_shared<Bell>("bell", Point(1, 1), 0, layer, true, 0);
  bell->addBellContent("swing", Point(0, 0), 12);
  bell->addSoundContent("sBell2");
  place(bell);
  auto rec = listenTo(*bell);
  auto meteor = std::make_shared<Poker<Meteor>>("meteor", Point(0, 0), 0, layer, 0, Point(0, 0));
  meteor->poke(checked(true, CHANGE), *bell);
  run(0.1);
  EXPECT_TRUE(rec->got.empty());
  // From here on the switch must be a mate on the layer, so that the bell's remove-listener order
  // can reach it through the mediator.
  place(floorSwitch);
  floorSwitch->addListener(bell);
  flip(*bell, true);
  run(0.1);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sBell2"});
  EXPECT_EQ(rec->checks(), std::vector<bool>{true});
  EXPECT_EQ(mediator->orders(), std::vector<std::string>{IsoDisplayObject::REMOVE_LISTENER});
  EXPECT_TRUE(floorSwitch->listeners().empty());
}

TEST_F(Bells, BellOrderTable) {
  struct Case {
    const char* rung;
    std::vector<std::size_t> pictures;  // after each ring
    bool completes;
  };
  // A right ring adds a picture and a wrong one clears them all. In AAB the second A is wrong, as
  // B was due: the count goes 1, 0, and B then fails too, because the order waits for A again. BAB
  // fails at once, then A and B count 1 and 2.
  const Case cases[] = {
      {"ABC", {1, 2, 3}, true},      {"AC", {1, 0}, false},     {"ACABC", {1, 0, 1, 2, 3}, true},
      {"AA", {1, 0}, false},         {"AAB", {1, 0, 0}, false},  // the wrong A is no new start
      {"AABC", {1, 0, 0, 0}, false}, {"BAB", {0, 1, 2}, false},
  };
  for (const auto& c : cases) {
    puzzle({"A", "B", "C"});
    heroOnTile(WalkableObject::STANDING, Point(1, 1));
    for (std::size_t i = 0; c.rung[i]; ++i) {
      ringInTurn(std::string(1, c.rung[i]));
      if (i + 1 < std::strlen(c.rung) || !c.completes) {
        EXPECT_EQ(shownPictures(), c.pictures[i]) << c.rung << i;
      }
    }
    EXPECT_EQ(board->isComplete(), c.completes) << c.rung;
    EXPECT_EQ(done->checks(), c.completes ? std::vector<bool>{true} : std::vector<bool>{}) << c.rung;
    if (c.completes) {
      EXPECT_FALSE(board->visible());
      for (auto& [id, b] : bells) {
        EXPECT_FALSE(b->isActive());
        EXPECT_FALSE(b->runes()->visible());
        EXPECT_TRUE(b->listeners().empty()) << "the board is off every list";
      }
    }
    // The next row builds everything anew under the same ids, so board, bells, listener and hero
    // leave the layer first.
    layer->removeObject(board, true);
    for (auto& [id, b] : bells) layer->removeObject(b, true);
    layer->removeObject(done, true);
    bells.clear();
    if (walker) layer->removeObject(walker, true);
    walker.reset();
    mediator->log.clear();
  }
}

TEST_F(Bells, TheBoardShowsOnAStopNotOnAWalkOverAndKeepsItsProgress) {
  puzzle({"A", "B", "C"});
  heroOnTile(WalkableObject::WALKING, Point(2, 1));
  heroOnTile(WalkableObject::STANDING, Point(2, 1));  // passing through
  EXPECT_FALSE(board->visible());
  EXPECT_FALSE(bells["A"]->isActive());
  tapBell("A");
  EXPECT_TRUE(done->checks().empty());
  EXPECT_FALSE(bells["A"]->bellAnim()->isPlaying()) << "an inactive bell does not ring";

  heroOnTile(WalkableObject::STANDING, Point(1, 1));
  EXPECT_TRUE(board->visible());
  EXPECT_TRUE(bells["A"]->isActive());
  EXPECT_EQ(bells["A"]->runes()->getChildAt(0), bells["A"]->runeActive());
  // A single camera order in the log also shows that the pass before the stop moved no camera.
  EXPECT_EQ(mediator->orders(), std::vector<std::string>{"camera move to point"});
  ringInTurn("AB");
  heroOnTile(WalkableObject::WALKING, Point(1, 2));
  EXPECT_FALSE(board->visible());
  EXPECT_FALSE(bells["B"]->isActive());
  EXPECT_EQ(bells["B"]->runes()->getChildAt(0), bells["B"]->runeInactive());
  heroOnTile(WalkableObject::STANDING, Point(1, 1));
  // Leaving hid the board but kept the two right rings, so C alone finishes the order.
  EXPECT_EQ(shownPictures(), 2u);
  ringInTurn("C");
  EXPECT_TRUE(board->isComplete());
}

TEST_F(Bells, ADoubleTapRingsOnceAndTheBellRingsAgainAfterItsSwing) {
  puzzle({"A", "A"});
  heroOnTile(WalkableObject::STANDING, Point(1, 1));
  auto counter = listenTo(*bells["A"], "counter");
  auto rings = [&] {
    std::size_t n = 0;
    for (auto& m : counter->got) n += m.isString(msgkey::state, Bell::RINGING);
    return n;
  };
  tapBell("A");
  // No time passes between the taps, so the second meets the bell in mid-swing and is dropped.
  tapBell("A");
  EXPECT_EQ(rings(), 1u);
  EXPECT_TRUE(bells["A"]->isRinging());
  EXPECT_EQ(bells["A"]->bellAnim()->currentFrame(), 1) << "the ring starts at the second frame";
  run(0.5);
  EXPECT_FALSE(bells["A"]->isRinging());
  tapBell("A");
  EXPECT_EQ(rings(), 2u);
  EXPECT_TRUE(board->isComplete());
}

TEST_F(Bells, ARingFromAnythingButASmallBellAndAnEmptyOrderChangeNothing) {
  puzzle({});
  heroOnTile(WalkableObject::STANDING, Point(1, 1));
  ringInTurn("ABC");
  // An order with no bells is not complete from the start, nor do rings complete it.
  EXPECT_FALSE(board->isComplete());
  auto bell = std::make_shared<Poker<Bell>>("A", Point(0, 0), 0, layer, false, 0);
  Message ring;
  ring.set(msgkey::state, Bell::RINGING);
  bell->poke(ring, *board);
  EXPECT_EQ(board->progress(), 0u);
}

}  // namespace
}  // namespace supertest
