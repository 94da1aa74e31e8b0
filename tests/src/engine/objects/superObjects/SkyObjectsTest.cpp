// Meteor, planet, street lamp, moon and sun on the manual clock.
#include "SuperBoard.h"
#include "engine/objects/extended/Image2D.h"
#include "engine/objects/superObjects/Meteor.h"
#include "engine/objects/superObjects/Moon.h"
#include "engine/objects/superObjects/Planet.h"
#include "engine/objects/superObjects/StreetLamp.h"
#include "engine/objects/superObjects/Sun.h"
#include "view/misc/MovieClipExtended.h"

namespace supertest {
namespace {

using Sky = SuperBoard;

// The meteor and lamp tests attach this order to their messages. The planet test sends it without
// a checked key to show that the order alone does not move a planet.
constexpr const char* CHANGE = "switch - change state";

// Four places make a closed cycle of six steps, A B C D C B, so the ends are not visited twice in
// a row. Message i leads to step (i + 1) % 6: message 2 reaches D, message 5 is back at A and
// message 6 starts the next round at B.
TEST_F(Sky, PlanetWalksBackAndForthAndReportsTheCorrectPositionTwoSecondsLater) {
  auto planet = std::make_shared<Planet>("planet", Point(1, 1), 0, layer, 0, 0.5);
  for (auto p : {Point(0, 0), Point(1, 0), Point(2, 0), Point(3, 0)})
    planet->addPosition({p.x, p.y, p.x == 2});  // A B C D, C correct
  place(planet);
  auto rec = listenTo(*planet);
  ASSERT_EQ(planet->positions().size(), 6u);  // A B C D C B

  const std::vector<double> expectX{1, 2, 3, 2, 1, 0, 1};  // B C D C B A B
  // Only C is marked correct, and it is reached by messages 1 and 3, once on the way out and once
  // on the way back.
  std::vector<bool> want{false, true, false, true, false, false, false};
  for (std::size_t i = 0; i < expectX.size(); ++i) {
    // The checked value alternates because a false moves the planet on just as a true does.
    // Dereferencing the temporary pointer gives an lvalue to pass, and the message lives until the
    // end of this statement.
    planet->recive(*std::make_unique<Message>(checked(i % 2 == 0)));
    // A place counts in steps of 64, twice the layer's cell size of 32, so B at x = 1 lies at 64
    // before the isometric conversion.
    const Point3 target = layer->convertCartToIso(expectX[i] * 64, 0);
    run(1);
    EXPECT_NEAR(planet->x(), target.x, 1e-6) << i;
    EXPECT_NEAR(planet->y(), target.y, 1e-6) << i;
    // Empties the list of started effects, so that the check after the next second sees only the
    // sound that comes with the report.
    sounds();
    EXPECT_EQ(rec->checks().size(), i) << "the report waits 2000 ms";
    run(1);
    EXPECT_EQ(sounds(), std::vector<std::string>{want[i] ? "sPlanetMoveCorrect" : "sPlanetMove"}) << i;
  }
  EXPECT_EQ(rec->checks(), want);
}

// The planet's places are measured in tile widths on both axes, as tile indices are: on a layer
// whose cells are half as high as wide it still comes to rest where the level puts it.
TEST_F(Sky, PlanetOnALayerOfFlatCellsGoesToItsPlacesInTileWidths) {
  // With 32 by 16 cells the place (1, 1) must still resolve to (64, 64). Scaling y by the cell
  // height would give (64, 32) and fail the checks below.
  auto flat = IsoLayer::create("flat", 5, 5, 32, 16, scene);
  scene->addLayer(flat);
  auto planet = std::make_shared<Planet>("planet", Point(1, 1), 0, flat, 0, 0.5);
  for (auto p : {Point(0, 0), Point(1, 1)}) planet->addPosition({p.x, p.y, false});
  flat->addObject(planet);
  Message m = checked(true);
  planet->recive(m);
  run(1);
  const Point3 target = flat->convertCartToIso(64, 64);
  EXPECT_NEAR(planet->x(), target.x, 1e-6);
  EXPECT_NEAR(planet->y(), target.y, 1e-6);
}

TEST_F(Sky, PlanetDropsMessagesWhileMovingAndNeedsACheckedKey) {
  auto planet = std::make_shared<Planet>("planet", Point(1, 1), 0, layer, 0, 2);
  for (int i = 0; i < 3; ++i) planet->addPosition({double(i), 0, false});
  place(planet);
  Message noKey = order(CHANGE);
  planet->recive(noKey);
  EXPECT_EQ(planet->phase(), 0u);
  // The messages go out at 0, 0.3 and 0.6 s, all within the first move of a planet built with 2 as
  // its last argument. The first one counts and the others are dropped, not queued, so the phase
  // stays at 1.
  for (int i = 0; i < 3; ++i) {
    Message m = checked(false);
    planet->recive(m);
    run(0.3);
  }
  EXPECT_EQ(planet->phase(), 1u);
  // Brings the time since the first message to 2.9 s. The move is over by then and the next
  // message is accepted.
  run(2);
  Message m = checked(true);
  planet->recive(m);
  EXPECT_EQ(planet->phase(), 2u);
}

TEST_F(Sky, PlanetWithoutPositionsOrBodyTweenStaysPutAndShowsItsBody) {
  auto planet = std::make_shared<Planet>("planet", Point(1, 1), 0, layer, 0, 1);
  planet->addBody();
  auto glow = orv::platform::make<Image2D>("glow", assets_->getTexture("pic"));
  planet->addContentWithId("glow", glow);
  place(planet);
  Message m = checked(true);
  planet->recive(m);
  run(3);
  // With no places to walk through, the message leaves the phase at 0 and raises no error.
  EXPECT_EQ(planet->phase(), 0u);
  EXPECT_EQ(planet->body()->parentRaw(), planet.get());
  EXPECT_EQ(glow->parentRaw(), planet->body().get());
  EXPECT_DOUBLE_EQ(glow->alpha(), 0);
}

TEST_F(Sky, MeteorFallsOnceFromItsSourceAndExplodes) {
  auto meteor = std::make_shared<Meteor>("meteor", Point(2, 2), 0, layer, 0, Point(-300, -400));
  meteor->addMovieClipFromPrefix("fall", "fall", Point(0, 0));
  meteor->addMovieClipFromPrefix("explosion", "explosion", Point(0, 0));
  place(meteor);
  auto rec = listenTo(*meteor);
  Message m = checked(false, CHANGE);  // a false starts the fall as well
  meteor->recive(m);
  EXPECT_FALSE(meteor->isReady());
  EXPECT_DOUBLE_EQ(meteor->x(), -300);
  EXPECT_EQ(meteor->currentAnim(), meteor->movieClip("fall"));
  EXPECT_EQ(sounds(), std::vector<std::string>{"sStarfall"});
  // This arrives during the fall, while isReady() is false. It neither restarts the fall nor plays
  // the sound again.
  Message again = checked(true, CHANGE);
  meteor->recive(again);
  EXPECT_TRUE(sounds().empty());
  run(0.7);
  EXPECT_NEAR(meteor->x(), meteor->targetPos().x, 1e-9);
  EXPECT_NEAR(meteor->y(), meteor->targetPos().y, 1e-9);
  EXPECT_EQ(meteor->currentAnim(), meteor->movieClip("explosion"));
  ASSERT_EQ(rec->got.size(), 1u);
  EXPECT_TRUE(rec->got[0].isString(msgkey::state, Meteor::DESTROYED));
  // The report says true although the message that started the fall carried false: it tells that
  // the meteor has landed, not what it was sent. The order is the one from that message.
  EXPECT_EQ(rec->got[0].getBool(msgkey::checked), true);
  EXPECT_TRUE(rec->got[0].isString(msgkey::order, CHANGE));
  EXPECT_EQ(mediator->orders(), std::vector<std::string>{"flash screen"});
  // The rules' request falls again, with the animations the first fall disposed.
  meteor->destroy();
  run(1);
  EXPECT_EQ(mediator->orders().size(), 2u);
  EXPECT_EQ(meteor->currentAnim(), nullptr);
}

TEST_F(Sky, MeteorWithoutAnimationsStillFallsAndReports) {
  auto meteor = std::make_shared<Meteor>("meteor", Point(2, 2), 0, layer, 0, Point(0, 0));
  place(meteor);
  Message m = order(CHANGE);
  meteor->recive(m);
  run(1);
  EXPECT_EQ(mediator->orders(), std::vector<std::string>{"flash screen"});
}

TEST_F(Sky, StreetLampCrossFadesAndRepeatsAStateWithItsSound) {
  auto lamp = std::make_shared<StreetLamp>("lamp", Point(1, 1), 0, layer, 0);
  lamp->addContentWithState("on", "lampOn", Point(0, 0));
  lamp->addContentWithState("off", "lampOff", Point(0, 0));
  place(lamp);
  auto rec = listenTo(*lamp);
  EXPECT_FALSE(lamp->litContent()->visible());
  // The second pass sends the state the lamp already has. It must still play its sound and send a
  // report, which is why the recorder ends with two trues before the false.
  for (int i = 0; i < 2; ++i) {
    Message m = checked(true, CHANGE);
    lamp->recive(m);
    EXPECT_EQ(sounds(), std::vector<std::string>{"sLampOn"});
    run(1);
    EXPECT_TRUE(lamp->isLit());
    EXPECT_DOUBLE_EQ(lamp->litContent()->alpha(), 1);
    EXPECT_FALSE(lamp->unlitContent()->visible());
  }
  Message off = checked(false, CHANGE);
  lamp->recive(off);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sLampOff"});
  run(1);
  EXPECT_FALSE(lamp->litContent()->visible());
  EXPECT_DOUBLE_EQ(lamp->unlitContent()->alpha(), 1);
  EXPECT_EQ(rec->checks(), (std::vector<bool>{true, true, false}));
}

TEST_F(Sky, MoonOfFivePhasesCompletesOnTheFourthMessage) {
  auto moon = std::make_shared<Moon>("moon", Point(1, 1), 0, layer, 0);
  for (int i = 0; i < 3; ++i) moon->addBodyContent("body" + std::to_string(i), Point(0, 0));  // fewer bodies
  for (int i = 0; i < 5; ++i) moon->addHudContent("hud" + std::to_string(i), Point(0, 0));
  moon->setCameraData(CameraData(Point(0, 0), Point(10, 10), 2, 1, 0));
  place(moon);
  auto rec = listenTo(*moon);
  // The number of phases follows the five hud pictures, not the three bodies, so the last phases
  // have no body picture of their own.
  ASSERT_EQ(moon->numPhases(), 5u);
  Message no = checked(false);
  moon->recive(no);
  EXPECT_EQ(moon->phase(), 0u);
  for (unsigned i = 1; i <= 4; ++i) {
    Message m = checked(true);
    moon->recive(m);
    EXPECT_EQ(moon->phase(), i);
    // The phase changes at once but its sound comes later, between 1.4 and 1.6 s after the
    // message.
    run(1.4);
    EXPECT_TRUE(sounds().empty());
    run(0.2);
    EXPECT_EQ(sounds(), std::vector<std::string>{"sMoonCondition" + std::to_string(i)});
  }
  // Phase 4 is the last index, so this message changes nothing. It does not put off the pending
  // completion either, which still runs at its time after the fourth message.
  Message fifth = checked(true);
  moon->recive(fifth);
  EXPECT_EQ(moon->phase(), 4u);
  EXPECT_TRUE(mediator->orders().empty());
  // The fourth message is already 1.6 s old here, so this brings it to 2.1 s, just past the delay.
  run(0.5);  // 2 s after the fourth message
  EXPECT_EQ(mediator->orders(), (std::vector<std::string>{"camera move to point and back", "flash screen"}));
  EXPECT_TRUE(mediator->log[1].msg.isString(msgkey::state, "super object completed"));
  EXPECT_EQ(sounds(), std::vector<std::string>{"sMoonConditionFinal"});
  ASSERT_EQ(rec->got.size(), 1u);
  EXPECT_EQ(rec->got[0].getBool(msgkey::checked), true);
  EXPECT_TRUE(rec->got[0].isNull(msgkey::order));
  // Completion takes away the moon's pictures but leaves the moon itself on the layer, where it
  // can still be looked up by name.
  EXPECT_EQ(moon->numChildren(), 0);
  EXPECT_EQ(layer->getObject("moon"), moon);
  EXPECT_EQ(orv::platform::tween::activeCount(), 0u) << "the bob ends with the pictures";
  run(4);
}

TEST_F(Sky, MoonOfOnePhaseHasNowhereToGo) {
  auto moon = std::make_shared<Moon>("moon", Point(1, 1), 0, layer, 0);
  moon->addHudContent("hud0", Point(0, 0));
  place(moon);
  Message m = checked(true);
  moon->recive(m);
  run(3);
  // Phase 0 is both first and last here. Completion comes from stepping onto the last phase, so a
  // moon that starts there never completes.
  EXPECT_EQ(moon->phase(), 0u);
  EXPECT_FALSE(moon->isDone());
}

TEST_F(Sky, SunPlaysItsPhasesAndFadesInEachGlowAfterItsAnimation) {
  auto sun = std::make_shared<Sun>("sun", Point(1, 1), 0, layer, 0);
  for (int i = 0; i < 3; ++i) {
    sun->addBodyContent("p" + std::to_string(i), "sunPhase", Point(0, 0), 10, true);
    sun->addGlow("glow" + std::to_string(i), Point(0, 0));
  }
  place(sun);
  auto rec = listenTo(*sun);
  const auto& anims = sun->phaseAnims();
  EXPECT_FALSE(anims[0]->isPlaying());
  const char* want[] = {"sMoonCondition2", "sMoonCondition3", "sMoonCondition4"};
  // Unlike the moon, the sun uses its first message to play phase 0, so three phases take three
  // messages.
  for (unsigned i = 0; i < 3; ++i) {
    Message m = checked(true);
    sun->recive(m);
    EXPECT_TRUE(anims[i]->isPlaying()) << i;
    EXPECT_NE(anims[i]->parentRaw(), nullptr);
    if (i > 0) {
      EXPECT_FALSE(anims[i - 1]->visible());
    }
    EXPECT_EQ(sounds(), std::vector<std::string>{want[i]});
    if (i == 2) break;  // the last one completes at once, without a camera delay
    EXPECT_EQ(sun->glows()[i]->parentRaw(), nullptr);
    run(0.3);
    // The glow is attached only when the animation has ended: not yet at 0.3 s, present at 0.5 s
    // and fully opaque by 1.1 s.
    EXPECT_EQ(sun->glows()[i]->parentRaw(), nullptr) << "four frames at 10 fps take 0.4 s";
    run(0.2);
    ASSERT_NE(sun->glows()[i]->parentRaw(), nullptr) << i;
    run(0.6);
    EXPECT_DOUBLE_EQ(sun->glows()[i]->alpha(), 1);
    EXPECT_TRUE(mediator->orders().empty());
  }
  // Even with no delay the orders are checked after the clock has moved, and a single frame is
  // enough.
  frame();
  // No camera element: a delay of 0.
  EXPECT_EQ(mediator->orders(), (std::vector<std::string>{"camera move to point and back", "flash screen"}));
  EXPECT_EQ(sounds(), std::vector<std::string>{"sMoonConditionFinal"});
  Message more = checked(true);
  sun->recive(more);
  run(1);
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(mediator->orders().size(), 2u);
  EXPECT_EQ(rec->checks(), std::vector<bool>{true});
  EXPECT_EQ(sun->numChildren(), 0);
}

TEST_F(Sky, QuickMessagesFadeInTheGlowOfEachAnimationsOwnPhase) {
  auto sun = std::make_shared<Sun>("sun", Point(1, 1), 0, layer, 0);
  for (int i = 0; i < 3; ++i) {
    sun->addBodyContent("p", "sunPhase", Point(0, 0), 10, false);
    sun->addGlow("glow" + std::to_string(i), Point(0, 0));
  }
  place(sun);
  // Both messages arrive with no time between them, so the second phase starts before the first
  // animation has ended. Each glow must still belong to its own animation's phase, not to the
  // phase current when that animation ends.
  for (int i = 0; i < 2; ++i) {
    Message m = checked(true);
    sun->recive(m);
  }
  run(0.5);
  EXPECT_NE(sun->glows()[0]->parentRaw(), nullptr);
  EXPECT_NE(sun->glows()[1]->parentRaw(), nullptr);
  EXPECT_EQ(sun->glows()[2]->parentRaw(), nullptr);
}

TEST_F(Sky, ACompletionPendingWhenTheObjectLeavesDoesNotRun) {
  auto moon = std::make_shared<Moon>("moon", Point(1, 1), 0, layer, 0);
  moon->addHudContent("hud0", Point(0, 0));
  moon->addHudContent("hud1", Point(0, 0));
  moon->setCameraData(CameraData(Point(0, 0), Point(0, 0), 1, 0, 0));
  place(moon);
  Message m = checked(true);
  // Two phases need one message, so this already schedules the completion. The object is removed
  // before any time passes.
  moon->recive(m);
  layer->removeObject(moon, true);
  run(2);
  EXPECT_TRUE(mediator->orders().empty());
  // Checks that no timer is left waiting, besides no order having been sent.
  EXPECT_EQ(orv::platform::Timers::instance().pendingCount(), 0u);
}

}  // namespace
}  // namespace supertest
