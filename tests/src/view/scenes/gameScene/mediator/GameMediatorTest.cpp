// The game rules: the tap rule and its refusals, walking a path one tile per standing report,
// taps during a walk, the manipulation and energy orders, collision rewrites on the sender's own
// scene, platforms, removal and destruction, the crystal pick, the scene swap, markers and
// captions, the mate tables, and what a mediator that was disposed still does (nothing).
#include <cmath>
#include <functional>

#include "support/RulesFixture.h"

using namespace rulestest;

namespace {

// Drives the game rules through a mediator on the shared engine and checks what they leave behind.
// A test adds its scenes first, then the hero and the senders that stand on them, and then taps a
// tile or has a sender send an order. Time moves by frames, seconds or timer milliseconds, so
// delays can be checked from both sides. Results are read from the engine's path, the dots shown,
// the tiles and animations recorded by the hero, the collision cells and the raised events. Tile
// (x, y) has its centre in collision cell (2x, 2y) and its edges in the cells one step beside it.
class GameMediatorTest : public RulesFixture {};

TEST_F(GameMediatorTest, ANewMediatorStartsWithoutALeftoverPath) {
  // The path belongs to the engine, not to the mediator, so a path from an earlier game would
  // still be there unless the constructor emptied it.
  engine().pathArr() = {{1, 1}, {2, 1}};
  auto next = std::make_shared<GameMediator>();
  EXPECT_TRUE(engine().pathArr().empty());
  next->dispose();
}

// The engine outlives every mediator: one disposed or freed leaves no path listener on it, with
// or without the other's.
TEST_F(GameMediatorTest, AMediatorGoneLeavesNoPathListenerOnTheEngine) {
  // The fixture's own mediator has to go first: its listener would keep hasEventListener true and
  // hide whether a and b took theirs off.
  mediator->dispose();  // the fixture's
  mediator.reset();
  ASSERT_FALSE(engine().hasEventListener(IsoEngine::PATH_FOUND));
  // Both ways out are tried, since an owner may drop its last pointer without calling dispose; the
  // destructor has to take the listener off as well.
  for (const bool disposed : {true, false}) {
    auto a = std::make_shared<GameMediator>();
    auto b = std::make_shared<GameMediator>();
    if (disposed)
      b->dispose();
    else
      b.reset();
    // b is gone but a still listens: removing one mediator's listener must not remove the other's.
    EXPECT_TRUE(engine().hasEventListener(IsoEngine::PATH_FOUND)) << disposed;
    if (disposed)
      a->dispose();
    else
      a.reset();
    EXPECT_FALSE(engine().hasEventListener(IsoEngine::PATH_FOUND)) << disposed;
  }
}

// Lets a braced list of points stand inside EXPECT_EQ: the macro would split a bare list at its
// commas, while the parentheses of this call protect them.
std::vector<Point> pts(std::initializer_list<Point> l) { return l; }

// The animations asked for, without the walker's own step animations.
std::vector<std::string> notWalking(const std::vector<std::string>& anims) {
  std::vector<std::string> out;
  // rfind with position 0 can match only at the start of the string, so this is a prefix test:
  // "walk_rb" is dropped, "cheer_rt" stays.
  for (auto& a : anims)
    if (a.rfind("walk_", 0) != 0) out.push_back(a);
  return out;
}

}  // namespace

// Only steps of length one have a word, and y grows downwards. On a diagonal y decides, so (1, 1)
// is "down" and (-1, -1) is "up". Other vectors give the text "null", not an empty string.
TEST_F(GameMediatorTest, DirectionWordTable) {
  struct Case {
    Point d;
    const char* word;
  } cases[] = {{{-1, 0}, "left"}, {{1, 0}, "right"}, {{0, 1}, "down"}, {{0, -1}, "up"}, {{1, 1}, "down"},
               {{-1, -1}, "up"},  {{0, 0}, "null"},  {{2, 0}, "null"}, {{0, 2}, "null"}};
  for (auto& c : cases) EXPECT_EQ(GameMediator::directionWord(c.d), c.word) << c.d.x << "," << c.d.y;
}

// A refusal has to leave no trace: no path, no dot, no pending request and no remembered
// destination tile. Each case carries its own setup, run just before its tap.
TEST_F(GameMediatorTest, RefusedTapsChangeNothing) {
  addScene("scene1", 4, 4, {{6, 6}});  // centre cell of tile (3, 3) blocked
  auto h = addHero({0, 0});
  struct Case {
    const char* what;
    Point tile;
    std::function<void()> setup;
  } cases[] = {
      {"own tile", {0, 0}, [] {}},
      {"blocked centre", {3, 3}, [] {}},
      {"scene not active on touch", {2, 0}, [] { engine().activeScene()->activeOnTouch = false; }},
      {"hero teleporting", {2, 0}, [h] { h->setState(Hero::TELEPORTING); }},
  };
  for (auto& c : cases) {
    c.setup();
    tap(static_cast<int>(c.tile.x), static_cast<int>(c.tile.y));
    EXPECT_TRUE(path().empty()) << c.what;
    EXPECT_TRUE(shownDots().empty()) << c.what;
    EXPECT_FALSE(mediator->isPathPending()) << c.what;
    EXPECT_EQ(mediator->makePathDestTile(), nullptr) << c.what;
  }
  // Half a second is longer than a step takes, so a walk that had been started in spite of the
  // refusal would show up in the recorded tiles.
  run(0.5);
  EXPECT_EQ(h->tileIndices(), Point(0, 0));
  EXPECT_TRUE(h->stood.empty());
}

// The detour is three tiles down, three right and three up again, which makes the nine steps. The
// planned path is copied right after the tap because the engine's own path shrinks as the hero
// walks.
TEST_F(GameMediatorTest, TapWalksTheShortestFreePathOneTilePerReport) {
  // A wall of blocked edges between columns 1 and 2, open only in row 3: nine steps at least.
  addScene("scene1", 4, 4, {{3, 0}, {3, 2}, {3, 4}});
  auto h = addHero({0, 0});
  tap(3, 0);
  // The hero's own tile is taken off at once and the first step is on its way.
  const auto planned = path();
  ASSERT_EQ(planned.size(), 9u);
  EXPECT_EQ(planned.back(), Point(3, 0));
  Point at{0, 0};
  for (auto p : planned) {
    // Neighbouring tiles differ by one in x or in y, never both, so the two distances add up to 1.
    // A diagonal step would give 2 and a repeated tile 0.
    EXPECT_EQ(std::abs(p.x - at.x) + std::abs(p.y - at.y), 1) << p.x << "," << p.y;
    // Never across the wall except in row 3.
    if ((at.x == 1 && p.x == 2) || (at.x == 2 && p.x == 1)) {
      EXPECT_EQ(p.y, 3);
    }
    at = p;
  }
  EXPECT_EQ(h->state(), WalkableObject::WALKING);
  EXPECT_EQ(shownDots(), std::vector<std::string>{"scene1:3_0"});
  run(3);
  // Equality with the copied plan shows that each tile was reported once and in order, with none
  // skipped on the way.
  EXPECT_EQ(h->stood, planned);
  EXPECT_EQ(h->tileIndices(), Point(3, 0));
  EXPECT_EQ(h->state(), WalkableObject::STANDING);
  EXPECT_TRUE(path().empty());
  EXPECT_TRUE(shownDots().empty());
}

// The path keeps the tile the hero is walking to until he reports standing on it, so a one-step
// walk still has one entry, and its dot, right after the tap.
TEST_F(GameMediatorTest, TapNextToTheHeroShowsTheDotUntilArrival) {
  addScene("scene1", 3, 3);
  auto h = addHero({1, 1});
  tap(2, 1);
  EXPECT_EQ(path(), pts({{2, 1}}));
  EXPECT_EQ(shownDots(), std::vector<std::string>{"scene1:2_1"});
  EXPECT_FALSE(engine().camera->isHandy());
  run(0.3);
  EXPECT_EQ(h->stood, pts({{2, 1}}));
  EXPECT_TRUE(path().empty());
  EXPECT_TRUE(shownDots().empty());
}

// A walking hero cannot turn between two tiles. The new tap therefore empties the old path and
// hides its dot at once, but the new path is searched only when the step ends, from the tile he
// then stands on.
TEST_F(GameMediatorTest, TapDuringAWalkIsPendingUntilTheStepEnds) {
  addScene("scene1", 5, 5);
  auto h = addHero({0, 0});
  tap(4, 0);
  frame();
  ASSERT_EQ(h->state(), WalkableObject::WALKING);
  // One frame into the step, the hero is between (0, 0) and (1, 0). No dot is shown for (0, 3)
  // yet, because it is not known whether that tile can be reached.
  tap(0, 3);
  EXPECT_TRUE(mediator->isPathPending());
  EXPECT_TRUE(path().empty());
  EXPECT_TRUE(shownDots().empty());
  // The step in progress ends on (1, 0); from there to (0, 3).
  run(0.2);
  EXPECT_FALSE(mediator->isPathPending());
  EXPECT_EQ(shownDots(), std::vector<std::string>{"scene1:0_3"});
  run(2);
  // The first tile reported is (1, 0), the end of the interrupted step, although it lies off the
  // straight way from (0, 0) to (0, 3).
  EXPECT_EQ(h->stood.front(), Point(1, 0));
  EXPECT_EQ(h->tileIndices(), Point(0, 3));
  EXPECT_TRUE(shownDots().empty());
}

// The destination is open when tapped and blocked before the step ends, so the check made at the
// tap is not enough: the pending request has to be judged again when it is carried out.
TEST_F(GameMediatorTest, PendingDestinationBlockedMeanwhileLeavesTheHeroStanding) {
  auto scene = addScene("scene1", 5, 5);
  auto h = addHero({0, 0});
  tap(4, 0);
  frame();
  tap(2, 2);
  // Cell (4, 4) is the centre of tile (2, 2), the pending destination.
  scene->collisionArr().set(4, 4, 1);
  run(1);
  EXPECT_EQ(h->stood, pts({{1, 0}}));
  EXPECT_FALSE(mediator->isPathPending());
  EXPECT_TRUE(shownDots().empty());
  EXPECT_TRUE(path().empty());
}

// Two cells are enough, since (2, 2) is the corner tile and its other two sides are the border of
// the map. Its centre stays open, so the tap is not refused as a blocked tile; it is the path
// search that finds nothing.
TEST_F(GameMediatorTest, UnreachableTileLeavesItsDotHidden) {
  // Tile (2, 2) is walled off on all four edges.
  addScene("scene1", 3, 3, {{4, 3}, {3, 4}});
  auto h = addHero({0, 0});
  tap(2, 2);
  EXPECT_TRUE(path().empty());
  EXPECT_TRUE(shownDots().empty());
  run(0.5);
  EXPECT_TRUE(h->stood.empty());
}

// Clearing drops the request that waits for the end of the step, but not the step itself: the hero
// still arrives on (1, 0) and stops there instead of going on to (0, 4).
TEST_F(GameMediatorTest, ClearPathDropsThePendingPath) {
  addScene("scene1", 5, 5);
  auto h = addHero({0, 0});
  tap(4, 0);
  frame();
  tap(0, 4);
  ASSERT_TRUE(mediator->isPathPending());
  Message m = order(Hero::CLEAR_PATH);
  m.set(msgkey::state, WalkableObject::COLLIDING);
  h->send(m);
  EXPECT_FALSE(mediator->isPathPending());
  run(1);
  EXPECT_EQ(h->stood, pts({{1, 0}}));
}

// The hero state is a field of its own and works in a message that has no order.
TEST_F(GameMediatorTest, HeroStatePlaysOnlyWhileTheHeroIsNotWalking) {
  addScene("scene1", 4, 4);
  auto h = addHero({0, 0});
  auto sw = addSender("switch", {1, 1});
  Message m;
  m.set(msgkey::heroState, "cheer_rt");
  sw->sendOrder(m);
  EXPECT_EQ(h->anims, std::vector<std::string>{"cheer_rt"});
  // An empty state must not be played as an animation without a name. The exact list at the end of
  // the test proves this together with the refusal during the walk.
  Message empty;
  empty.set(msgkey::heroState, "");
  sw->sendOrder(empty);
  tap(3, 0);
  ASSERT_EQ(h->state(), WalkableObject::WALKING);
  sw->sendOrder(m);
  EXPECT_EQ(notWalking(h->anims), std::vector<std::string>{"cheer_rt"});
}

// The vector v is the hero's tile minus the object's, and its larger part picks the side. For the
// object on (1, 2) it is (2, 2) - (1, 2) = (1, 0), which gives "lt". "began" adds "_start",
// "moved" adds nothing and "ended" adds "_end".
TEST_F(GameMediatorTest, ManipulationTurnsTheHeroToTheObject) {
  addScene("scene1", 5, 5);
  auto h = addHero({2, 2});
  struct Case {
    Point object;
    const char* state;
    const char* anim;
  } cases[] = {
      {{1, 2}, "platfromManualTypeB - began", "manipulation_lt_start"},  // v = (1, 0)
      {{3, 2}, "platfromManualTypeB - moved", "manipulation_rb"},        // v = (-1, 0)
      {{2, 1}, "platfromManualTypeB - moved", "manipulation_rt"},        // v = (0, 1)
      {{2, 3}, "platfromManualTypeB - moved", "manipulation_lb"},        // v = (0, -1)
      {{1, 1}, "platfromManualTypeB - moved", "manipulation_lt"},        // |v.x| = |v.y|: x wins
      {{3, 3}, "platfromManualTypeB - moved", "manipulation_rb"},
      {{2, 2}, "platfromManualTypeB - moved", "manipulation_rb"},      // on his tile: his facing
      {{1, 2}, "platfromManualTypeB - ended", "manipulation_rb_end"},  // always the facing
  };
  // The counter gives each object an id of its own, obj0, obj1 and so on.
  int n = 0;
  for (auto& c : cases) {
    auto obj = addSender("obj" + std::to_string(n++), c.object);
    Message m = order("platfromManualTypeB - CHANGE_HERO_STATE");
    m.set(msgkey::state, c.state);
    obj->sendOrder(m);
    ASSERT_FALSE(h->anims.empty());
    EXPECT_EQ(h->anims.back(), c.anim) << c.state;
  }
}

// During a walk "began" and "moved" must not replace the walking animation, so the list holds the
// end animation alone. That one uses the direction the hero faces while walking, which is why it
// is built from his face and not written out.
TEST_F(GameMediatorTest, ManipulationWhileWalkingOnlyEndsAndBeganClearsThePath) {
  addScene("scene1", 5, 5);
  auto h = addHero({0, 0});
  auto obj = addSender("platform", {4, 4});
  tap(4, 0);
  ASSERT_EQ(h->state(), WalkableObject::WALKING);
  for (const char* s : {"platfromManualTypeB - began", "platfromManualTypeB - moved", "platfromManualTypeB - ended"}) {
    Message m = order("platfromManualTypeB - CHANGE_HERO_STATE");
    m.set(msgkey::state, s);
    obj->sendOrder(m);
  }
  EXPECT_EQ(notWalking(h->anims), std::vector<std::string>{"manipulation_" + h->face + "_end"});
  EXPECT_TRUE(path().empty());
  EXPECT_TRUE(shownDots().empty());
}

// Unfilling goes back to 16777215, which is 0xFFFFFF. The green sent along shows that the result
// does not come from the message.
TEST_F(GameMediatorTest, EnergyFillAndUnfill) {
  addScene("scene1", 2, 2);
  auto h = addHero({0, 0});
  auto loader = addSender("loader", {1, 1});
  Message fill = order("energy loader - fill energy");
  fill.set(msgkey::energy, 0xFF0000);
  loader->sendOrder(fill);
  EXPECT_EQ(h->energyContainer(), 0xFF0000);
  Message unfill = order("energy loader - unfill energy");
  unfill.set(msgkey::energy, 0x00FF00);  // not read
  loader->sendOrder(unfill);
  EXPECT_EQ(h->energyContainer(), 16777215);
}

// The sender stands in "scene2" while the hero is in "scene1", so a rewrite aimed at the hero's
// scene instead of the sender's would show in the copy of the rows taken before.
TEST_F(GameMediatorTest, CollisionRewriteGoesToTheSendersSceneWithinBounds) {
  addScene("scene1", 3, 3);
  auto s2 = addScene("scene2", 3, 3);
  addHero({0, 0});
  auto tt = addSender("twoStates", {1, 1}, "scene2");
  const auto before1 = engine().getSceneById("scene1")->collisionArr().rows();
  Message m = order(Tile::CHANGE_ARRAY_COLLISION);
  m.set(msgkey::position, Point(1, 1));
  m.set(msgkey::mask, MaskDirection(1, 0, 1, 0, 1));
  tt->sendOrder(m);
  // Tile (1, 1) has its centre in cell (2, 2), its top edge in (2, 1) and its right edge in (3,
  // 2).
  EXPECT_EQ(s2->getCollisionArrayElement(2, 2), 1u);
  EXPECT_EQ(s2->getCollisionArrayElement(2, 1), 1u);  // top
  EXPECT_EQ(s2->getCollisionArrayElement(3, 2), 0u);  // right
  EXPECT_EQ(engine().getSceneById("scene1")->collisionArr().rows(), before1);
  // Positions outside the grid (or negative, or NaN) write nothing anywhere.
  const auto before2 = s2->collisionArr().rows();
  // On a grid of 3 by 3, x = 3 is the first column outside. NaN needs a case of its own because
  // all its ordered comparisons are false, so a check that only asks for "too small" or "too
  // large" would let it through.
  for (Point p : {Point(-1, 0), Point(0, -1), Point(3, 0), Point(0, 7), Point(std::nan(""), 0)}) {
    m.set(msgkey::position, p);
    m.set(msgkey::mask, MaskDirection(1, 1, 1, 1, 1));
    tt->sendOrder(m);
  }
  EXPECT_EQ(s2->collisionArr().rows(), before2);
}

// A moving platform closes its four edges but leaves its centre open, so whoever stands on it is
// kept there. Stopping opens the edges towards neighbours of the same height.
TEST_F(GameMediatorTest, PlatformStatesRewriteItsCells) {
  auto scene = addScene("scene1", 3, 3);
  addHero({0, 0});
  auto platform = addSender("platform", {1, 1});
  auto send = [&](const char* place, const char* state) {
    Message m = order("platfrom changed state");
    // Without a place the field is left out of the message altogether, so that the state decides.
    if (place) m.set(msgkey::place, place);
    m.set(msgkey::state, state);
    platform->sendOrder(m);
  };
  // Tile (1, 1) as top, right, bottom, left and centre.
  auto cells = [&] {
    return std::vector<std::uint32_t>{scene->getCollisionArrayElement(2, 1), scene->getCollisionArrayElement(3, 2),
                                      scene->getCollisionArrayElement(2, 3), scene->getCollisionArrayElement(1, 2),
                                      scene->getCollisionArrayElement(2, 2)};
  };
  send(nullptr, "platform moving");
  EXPECT_EQ(cells(), (std::vector<std::uint32_t>{1, 1, 1, 1, 0}));
  send(nullptr, "platform stop");  // neighbours at its height: all open
  EXPECT_EQ(cells(), (std::vector<std::uint32_t>{0, 0, 0, 0, 0}));
  // The edges are closed again first; otherwise the next order, which opens them, would change
  // nothing that could be seen.
  send(nullptr, "platform moving");
  send("platfrom end", "platform moving");  // a place wins over the state
  EXPECT_EQ(cells(), (std::vector<std::uint32_t>{0, 0, 0, 0, 0}));
  send(nullptr, "platfrom standing");  // nothing
  EXPECT_EQ(cells(), (std::vector<std::uint32_t>{0, 0, 0, 0, 0}));
}

// The same order has two strengths. Alone it only takes the sender off the listener lists, and the
// object stays a mate and stays on its layer. With the state DESTROYED it also stops being a mate,
// blocks its tile and leaves the layer.
TEST_F(GameMediatorTest, RemovalDropsTheSenderFromListenersAndDestroyLeavesABlockedTile) {
  auto scene = addScene("scene1", 3, 3);
  addHero({0, 0});
  auto listenerOwner = tile(0, 1);
  auto used = addSender("usedSwitch", {1, 0});
  auto destructible = addSender("destructible", {1, 1});
  listenerOwner->addListener(used);
  listenerOwner->addListener(destructible);

  Message m = order(IsoDisplayObject::REMOVE_LISTENER);
  used->sendOrder(m);
  EXPECT_EQ(listenerOwner->listeners(), std::vector<IsoDisplayObjectPtr>{destructible});
  EXPECT_EQ(mediator->getMate("usedSwitch"), used);
  EXPECT_EQ(bkgn()->getObject("usedSwitch"), used);

  Message d = order(IsoDisplayObject::REMOVE_LISTENER);
  d.set(msgkey::state, IsoDisplayObject::DESTROYED);
  destructible->sendOrder(d);
  // The order arrives while the object's own send is still running, so disposing it there would
  // pull it away under its own call. Removal from the layer therefore waits for the next frame.
  EXPECT_FALSE(destructible->disposedDuringSend);
  EXPECT_TRUE(listenerOwner->listeners().empty());
  EXPECT_EQ(mediator->getMate("destructible"), nullptr);
  for (auto c : {Point(2, 2), Point(2, 1), Point(3, 2), Point(2, 3), Point(1, 2)})
    EXPECT_EQ(scene->getCollisionArrayElement(static_cast<int>(c.x), static_cast<int>(c.y)), 1u);
  // It leaves its layer once its own send has returned.
  frame();
  EXPECT_EQ(bkgn()->getObject("destructible"), nullptr);
  EXPECT_TRUE(destructible->isDisposed());
  // A dropped mate that still sends is not heard.
  Message again = order("energy loader - fill energy");
  again.set(msgkey::energy, 5);
  // Attaching the mediator again makes sure the message gets through to it. The refusal then rests
  // on the sender no longer being a mate, and the hero keeps 16777215 instead of 5.
  destructible->addMediator(mediator);
  destructible->sendOrder(again);
  EXPECT_EQ(hero->energyContainer(), 16777215);
}

// The pick stops the rules at once, but the event comes two seconds later. The checks at 1.98 and
// 2.02 seconds enclose that moment.
TEST_F(GameMediatorTest, CrystalPickStopsTheRulesAndCompletesOnceAfterTwoSeconds) {
  addScene("scene1", 4, 4);
  auto h = addHero({0, 0});
  auto crystal = addSender("crystal", {3, 3});
  auto& events = listen(GameMediator::MAP_COMPLETE);
  tap(3, 0);
  crystal->sendOrder(order("crystal pick crystal"));
  EXPECT_TRUE(mediator->isStoped());
  EXPECT_EQ(mediator->getMate("crystal"), nullptr);
  EXPECT_TRUE(engine().camera->isFrozen());
  // A second pick from a crystal attached again must neither restart the delay nor add a second
  // event, and a tap must not start a new walk.
  crystal->addMediator(mediator);
  crystal->sendOrder(order("crystal pick crystal"));
  tap(0, 3);
  run(1.98);
  EXPECT_TRUE(events.empty());
  // Messages are ignored: the hero ends the step he is in and stands.
  EXPECT_EQ(h->stood, pts({{1, 0}}));
  run(0.04);
  EXPECT_EQ(events, std::vector<std::string>{GameMediator::MAP_COMPLETE});
  // Long enough for a second timer, had the repeated pick started one, to raise its event.
  run(3);
  EXPECT_EQ(events.size(), 1u);
}

// Two delays are running when the mediator goes: one second for the swap and two for the crystal.
// Either callback firing later would act on a disposed mediator, by moving the hero or by raising
// an event.
TEST_F(GameMediatorTest, DisposeCancelsTheTimersOfTheRules) {
  addScene("scene1", 3, 3);
  addScene("scene2", 3, 3);
  auto h = addHero({0, 0});
  auto crystal = addSender("crystal", {2, 2});
  auto teleport = addSender("teleport", {0, 0});
  listen(GameMediator::MAP_COMPLETE);
  listen(GameMediator::CLOSE_POPUPS);
  Message swap = order("teleport - swap scene");
  swap.set(msgkey::destPosition, Point(1, 1));
  teleport->sendOrder(swap);
  // The pick has to come after the swap order, because a stopped mediator ignores further orders
  // and the swap's timer would never start.
  crystal->sendOrder(order("crystal pick crystal"));
  mediator->dispose();
  run(4);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(engine().activeScene()->id(), "scene1");
  EXPECT_EQ(h->layer(), bkgn("scene1"));
  // Nor does a disposed mediator take path reports any more.
  EXPECT_EQ(mediator->numMates(), 0u);
}

// The swap runs in stages: the hero is hidden at the order, moved to the other scene after 1000 ms
// and shown again 880 ms after that. The timers are advanced directly, so the limits can be
// checked to the millisecond.
TEST_F(GameMediatorTest, SceneSwapThereAndBack) {
  addScene("scene1", 3, 3);
  auto s2 = addScene("scene2", 4, 4);
  s2->music = "mChapter2";
  auto h = addHero({0, 0});
  auto teleport1 = addSender("teleport1", {0, 0});
  auto& events = listen(GameMediator::CLOSE_POPUPS);
  Message swap = order("teleport - swap scene");
  swap.set(msgkey::heroState, "teleport_start");
  swap.set(msgkey::destPosition, Point(3, 2));
  teleport1->sendOrder(swap);
  EXPECT_EQ(h->anims, std::vector<std::string>{"teleport_start"});
  EXPECT_TRUE(h->isTeleporting);
  EXPECT_EQ(h->state(), Hero::TELEPORTING);
  EXPECT_FALSE(h->visible());
  tap(2, 2);  // refused during the swap
  EXPECT_TRUE(path().empty());
  // One millisecond short of the delay the old scene is still active; the next one makes the swap.
  orv::platform::Timers::instance().advanceBy(999);
  EXPECT_EQ(engine().activeScene()->id(), "scene1");
  orv::platform::Timers::instance().advanceBy(1);
  EXPECT_EQ(engine().activeScene()->id(), "scene2");
  EXPECT_EQ(h->layer(), bkgn("scene2"));
  EXPECT_EQ(h->tileIndices(), Point(3, 2));
  EXPECT_FALSE(h->isTeleporting);
  EXPECT_EQ(h->state(), WalkableObject::STANDING);
  EXPECT_EQ(events.size(), 1u);
  // The hero is already standing on the new tile but stays hidden until the second delay ends.
  EXPECT_FALSE(h->visible());
  orv::platform::Timers::instance().advanceBy(880);
  EXPECT_TRUE(h->visible());
  EXPECT_EQ(h->anims.back(), "stand_rb");
  EXPECT_EQ(orv::SoundController::lastMusicSoundId(), "mChapter2");

  // Taps work on the new scene; and back from "scene2" to "scene1".
  tap(3, 0, "scene2");
  EXPECT_FALSE(path().empty());
  run(1);
  EXPECT_EQ(h->tileIndices(), Point(3, 0));
  auto teleport2 = addSender("teleport2", {3, 0}, "scene2");
  // The message is used again with a new destination. The target is the scene that is not active
  // at the moment, so the same order now leads back to "scene1".
  swap.set(msgkey::destPosition, Point(1, 1));
  teleport2->sendOrder(swap);
  orv::platform::Timers::instance().advanceBy(1000);
  EXPECT_EQ(engine().activeScene()->id(), "scene1");
  EXPECT_EQ(h->layer(), bkgn("scene1"));
  EXPECT_EQ(h->tileIndices(), Point(1, 1));
}

// Both orders must be refused before anything about the hero changes: if he were hidden or marked
// as teleporting first, no later step would bring him back.
TEST_F(GameMediatorTest, SceneSwapWithoutDestinationOrOtherSceneDoesNothing) {
  addScene("scene1", 3, 3);
  auto h = addHero({0, 0});
  auto teleport = addSender("teleport", {0, 0});
  teleport->sendOrder(order("teleport - swap scene"));  // no destPosition
  Message swap = order("teleport - swap scene");
  swap.set(msgkey::destPosition, Point(1, 1));
  teleport->sendOrder(swap);  // no "scene2"
  EXPECT_FALSE(h->isTeleporting);
  EXPECT_TRUE(h->visible());
  // Outlasts both delays of a swap, so one that had been scheduled in spite of the refusal would
  // show on the hero's layer.
  run(3);
  EXPECT_EQ(h->layer(), bkgn("scene1"));
  // A hero left in the teleporting state would refuse this tap.
  tap(2, 2);
  EXPECT_FALSE(path().empty());
}

// Markers, captions and hints interrupt the game, so showing markers or captions also drops the
// path in progress.
TEST_F(GameMediatorTest, MarkersCaptionsAndHints) {
  addScene("scene1", 4, 4);
  auto h = addHero({0, 0});
  auto trigger = addSender("trigger", {1, 1});
  tap(3, 0);
  ASSERT_EQ(h->state(), WalkableObject::WALKING);
  // The unknown id and the mate that is not a tile are skipped without ending the loop, so the
  // tile after them still gets its marker and the order of the list is kept.
  mediator->showMarkers(
      {{"scene1:2_2", "here"}, {"nope", "skipped"}, {"trigger", "not a tile"}, {"scene1:3_3", "there"}});
  // The hero is stopped, the path and its dot are gone.
  EXPECT_EQ(h->state(), WalkableObject::STANDING);
  EXPECT_TRUE(path().empty());
  EXPECT_TRUE(shownDots().empty());
  ASSERT_EQ(mediator->markers().size(), 2u);
  EXPECT_EQ(mediator->markers()[0], tile(2, 2));
  EXPECT_EQ(mediator->markers()[1], tile(3, 3));
  trigger->sendOrder(order("trigger - hide markers"));

  std::vector<DescriptionData> captions;
  HintData hint;
  hint.addImageData(1, 2, "hintPicture");
  // The event's data is copied out in the listener, so the test can look at it after the dispatch
  // is over.
  mediator->addEventListener(GameMediator::SHOW_DESCRIPTION_POPUP, [&](orv::platform::Event& e) {
    if (auto d = e.dataAs<std::vector<DescriptionData>>()) captions = *d;
  });
  std::vector<ImageData> hintImages;
  mediator->addEventListener(GameMediator::SHOW_HINT_POPUP, [&](orv::platform::Event& e) {
    if (auto d = e.dataAs<HintData>()) hintImages = d->image_arr;
  });
  // Starts a new walk, so that the empty path after the captions is their doing and not left from
  // the markers.
  tap(3, 3);
  mediator->showDescriptions({DescriptionData("hello", 1, 2, "vLine1")});
  ASSERT_EQ(captions.size(), 1u);
  EXPECT_EQ(captions[0].copy, "hello");
  EXPECT_TRUE(path().empty());
  mediator->showHintPopup(hint);
  ASSERT_EQ(hintImages.size(), 1u);
  EXPECT_EQ(hintImages[0].textureName, "hintPicture");
}

// The type given to a sender decides which table it joins; "other" has neither type and is in
// neither table. The listener is added to the traps and opponents themselves, not to the mediator.
TEST_F(GameMediatorTest, MateTablesKeepTrapsAndOpponents) {
  addScene("scene1", 3, 3);
  auto trap = addSender("trap1", {0, 0}, "scene1", "game object - trap");
  auto opp = addSender("enemy1", {1, 0}, "scene1", "game object - opponent");
  auto other = addSender("other", {2, 0});
  EXPECT_EQ(mediator->traps_arr(), std::vector<IsoDisplayObjectPtr>{trap});
  EXPECT_EQ(mediator->opponents_arr(), std::vector<IsoDisplayObjectPtr>{opp});
  mediator->addListenerToTraps(other);
  mediator->addListenerToOpponents(other);
  EXPECT_EQ(trap->listeners(), std::vector<IsoDisplayObjectPtr>{other});
  EXPECT_EQ(opp->listeners(), std::vector<IsoDisplayObjectPtr>{other});
  // Removing a mate of another kind leaves the traps alone, while removing a trap also takes it
  // out of the general lookup by id.
  mediator->removeMate(other.get());
  EXPECT_EQ(mediator->traps_arr().size(), 1u);
  mediator->removeTrap(trap.get());
  mediator->removeOpponent(opp.get());
  EXPECT_TRUE(mediator->traps_arr().empty());
  EXPECT_TRUE(mediator->opponents_arr().empty());
  EXPECT_EQ(mediator->getMate("trap1"), nullptr);
}

// The camera order carries no numbers of its own; they come from the sender's camera data, and
// without that data the camera is not blocked.
TEST_F(GameMediatorTest, CameraOrdersUseTheSendersCameraData) {
  addScene("scene1", 3, 3);
  addHero({0, 0});
  auto sw = addSender("switch", {1, 1});
  Message m = order(IsoCamera::MOVE_AND_BACK);
  sw->sendOrder(m);  // no camera data: nothing
  EXPECT_FALSE(engine().camera->isBlocked());
  sw->setCameraData(CameraData({7, 7}, {100, 50}, 0, 0.5, 1));
  sw->sendOrder(m);
  EXPECT_TRUE(engine().camera->isBlocked());
  // The start (7, 7) given above is replaced by the camera's position at the moment of the order,
  // so the move begins where the view is and comes back there.
  EXPECT_EQ(sw->cameraData()->from, engine().camera->position());
  run(2.2);
  EXPECT_FALSE(engine().camera->isBlocked());
}

// The sender is built by hand because the scene has no background layer, and no hero is added.
// Each order must end quietly when what it works on is absent.
TEST_F(GameMediatorTest, NoHeroNoBkgnLayerAndUnknownOrdersDoNotCrash) {
  addScene("scene1", 3, 3, {}, /*withBkgn=*/false);
  auto layer = engine().activeScene()->getLayerById("other");
  auto s = std::make_shared<Sender>("s", Point(1, 1), 0, layer);
  layer->addObject(s);
  mediator->addMate(s);
  for (const char* o : {"tile - make path", "clear path", "energy loader - fill energy", "teleport - swap scene",
                        "platfromManualTypeB - CHANGE_HERO_STATE", "WalkableObject changed state",
                        "trigger - hide markers", "no such order", "switch hint - show hint popup"}) {
    Message m = order(o);
    // State and destination go along with each order, so that those needing them are not turned
    // away for a missing field before they reach the absent hero or layer.
    m.set(msgkey::state, WalkableObject::STANDING);
    m.set(msgkey::destPosition, Point(0, 0));
    s->sendOrder(m);
  }
  // The only id named here belongs to a mate that is not a tile, and the caption list below is
  // empty.
  mediator->showMarkers({{"s", "x"}});
  mediator->showDescriptions({});
  EXPECT_TRUE(path().empty());
}
