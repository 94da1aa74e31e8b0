// Blocks turned by swipes and snapped, totems that activate their blocks and report angles.
#include "../SuperBoard.h"
#include "engine/objects/superObjects/totem/Block.h"
#include "engine/objects/superObjects/totem/Totem.h"
#include "engine/objects/superObjects/totem/TotemForMasks.h"
#include "view/misc/MovieClipExtended.h"

namespace supertest {
namespace {

// Turns totem blocks by hand or by touch and checks the angle shown, the snap to a quarter turn,
// and what listeners and the rules are told. A block reports changes with an empty state while it
// snaps and one with COMPLETE at the end; the totem sends messages to the listeners named by id
// when the block was added. Time must be run for a snap to end, as it is a tween followed by a
// short timer. The watch helper shares a log with the block's event listener, and changes reads
// the latest log, so it needs a watch call first.
class Totems : public SuperBoard {
 protected:
  TotemPtr totem(int blocks, bool active = true, const std::vector<std::string>& listeners = {"p"}) {
    auto t = std::make_shared<Totem>("totem", Point(2, 2), 0, layer, 0);
    t->addImageAsContentWithId(Totem::CAP_ID, "cap", Point(0, 0));
    for (int i = 0; i < blocks; ++i)
      t->addBodyContent("b" + std::to_string(i), listeners, "block", 20, 30, Point(0, 0), 12, active);
    return place(t);
  }
  // Every "change" of a block, in order.
  void watch(Block& b) {
    auto log = std::make_shared<std::vector<Block::Change>>();
    b.addEventListener(orv::platform::Event::CHANGE, [log](orv::platform::Event& e) {
      if (auto* c = e.dataAs<Block::Change>()) log->push_back(*c);
    });
    logs_.push_back(log);
  }
  std::vector<Block::Change>& changes() { return *logs_.back(); }
  std::vector<std::shared_ptr<std::vector<Block::Change>>> logs_;
};

TEST_F(Totems, BlockAngleTable) {
  struct Case {
    const char* what;
    double start;
    std::vector<double> moves;
    double shown, snapped;
  };
  // One move turns the block by at most 8 degrees, so 100 gives 8 and -100 gives 360 - 8 = 352;
  // 350 + 8 + 7 = 365 reads 5. A snap goes to the nearest quarter and halves go up: 44 is under
  // half of 90 and gives 0, 45 gives 90, and 350 rounds to 360, which reads 0.
  const Case cases[] = {
      {"a move of 100 turns 8", 0, {100}, 8, 0},
      {"a move of -100 turns back 8", 0, {-100}, 352, 0},
      {"350 then 8 and 7 shows 5", 350, {8, 7}, 5, 0},
      {"released at 350 snaps to 0", 350, {}, 350, 0},
      {"44 snaps to 0", 44, {}, 44, 0},
      {"45 snaps to 90", 45, {}, 45, 90},
      {"135 snaps to 180", 135, {}, 135, 180},
      {"300 snaps to 270", 300, {}, 300, 270},
  };
  for (const auto& c : cases) {
    auto t = totem(1);
    auto b = t->blocks()[0];
    watch(*b);
    b->setAngle(c.start);
    for (double m : c.moves) b->turnBy(m);
    EXPECT_DOUBLE_EQ(b->angle(), c.shown) << c.what;
    b->snap();
    run(0.3);
    EXPECT_DOUBLE_EQ(b->angle(), c.snapped) << c.what;
    ASSERT_FALSE(changes().empty());
    EXPECT_EQ(changes().back().state, Block::COMPLETE) << c.what;
    EXPECT_DOUBLE_EQ(changes().back().deg, c.snapped) << c.what;
    // Holds for the updates in between too: a full turn is reported as 0 and a turn back as 352,
    // not as 360 or -8.
    for (auto& ch : changes()) EXPECT_TRUE(ch.deg >= 0 && ch.deg < 360) << c.what << " " << ch.deg;
    layer->removeObject(t, true);
    mediator->log.clear();
  }
}

TEST_F(Totems, SnapEndsWithOneCompleteTenMillisecondsAfterTheTween) {
  auto t = totem(1);
  auto b = t->blocks()[0];
  watch(*b);
  b->setAngle(350);
  b->snap();
  run(0.26);
  ASSERT_FALSE(changes().empty());
  EXPECT_EQ(changes().back().state, "");
  EXPECT_DOUBLE_EQ(changes().back().deg, 0) << "reads 0 on the last update";
  // Moves the timers alone, with no frame. Thus 9 milliseconds leave the finish pending and the
  // tenth brings it.
  orv::platform::Timers::instance().advanceBy(9);
  EXPECT_EQ(changes().back().state, "");
  orv::platform::Timers::instance().advanceBy(1);
  EXPECT_EQ(changes().back().state, Block::COMPLETE);
  run(0.5);
  int completes = 0;
  for (auto& c : changes()) completes += c.state == Block::COMPLETE;
  EXPECT_EQ(completes, 1);
}

TEST_F(Totems, FramesFollowTheAngleFourSequencesOfTheBlocksFrames) {
  auto t = totem(1);
  auto b = t->blocks()[0];
  // The block has 10 frames and goes through them once per quarter turn: 4 x 10 = 40 frames, 360 /
  // 40 = 9 degrees each, and 90 degrees is frame 10.
  EXPECT_EQ(b->anim()->numFrames(), 40);
  EXPECT_DOUBLE_EQ(b->degreesPerFrame(), 9);
  b->setAngle(90);
  b->redraw();
  EXPECT_EQ(b->anim()->currentFrame(), 10);
  // 359.9 / 9 is 39.99 and is cut to 39; rounding would ask for frame 40, past the last one.
  b->setAngle(359.9);
  b->redraw();
  EXPECT_EQ(b->anim()->currentFrame(), 39);
}

TEST_F(Totems, ABlockWithoutFramesTurnsWithoutAPicture) {
  auto t = std::make_shared<Totem>("totem", Point(2, 2), 0, layer, 0);
  auto b = t->addBodyContent("b", {}, "noSuchPrefix", 10, 10, Point(0, 0), 12, true);
  auto e = t->addBodyContent("e", {}, "", 10, 10, Point(0, 0), 12, true);
  place(t);
  EXPECT_EQ(b->anim()->numFrames(), 0);
  EXPECT_EQ(e->anim()->numFrames(), 0) << "an empty prefix names no frames";
  b->turnBy(5);
  b->snap();
  run(0.5);
  EXPECT_DOUBLE_EQ(b->angle(), 0);
}

TEST_F(Totems, BlocksStackUnderTheCap) {
  auto t = totem(3);
  // Three blocks of 20 make a stack height of 60, while the positions go up by 40 a block, which
  // puts the cap at -120.
  EXPECT_EQ(t->stackHeight(), 60u);
  EXPECT_DOUBLE_EQ(t->blocks()[0]->y(), 0);
  EXPECT_DOUBLE_EQ(t->blocks()[1]->y(), -40);
  EXPECT_DOUBLE_EQ(t->blocks()[2]->y(), -80);
  EXPECT_DOUBLE_EQ(t->cap()->y(), -120);
  EXPECT_EQ(t->getChildIndex(t->cap().get()), t->numChildren() - 1);
}

TEST_F(Totems, ActivationSoundsCountDownTheBlocksLeft) {
  struct Case {
    int blocks;
    std::vector<std::string> sounds;
  };
  // The sound goes by the blocks still left after the activation: four or more give the first,
  // then three, two and one give the next ones, and none gives the final. Six blocks therefore
  // begin with 5 and 4 left and play the first sound twice.
  const Case cases[] = {
      {5, {"sMoonCondition1", "sMoonCondition2", "sMoonCondition3", "sMoonCondition4", "sMoonConditionFinal"}},
      {6,
       {"sMoonCondition1", "sMoonCondition1", "sMoonCondition2", "sMoonCondition3", "sMoonCondition4",
        "sMoonConditionFinal"}},
  };
  for (const auto& c : cases) {
    auto t = totem(c.blocks, false);
    t->blocks()[1]->setActive(true);  // made active by the level: still counted
    for (std::size_t i = 0; i < c.sounds.size(); ++i) {
      Message no = checked(false);
      t->recive(no);
      EXPECT_TRUE(sounds().empty());
      Message m = checked(true);
      t->recive(m);
      EXPECT_EQ(sounds(), std::vector<std::string>{c.sounds[i]}) << i;
      // Blocks are taken from the first added on. At i = 1 the block was active already, and it
      // still uses up a message and a sound.
      EXPECT_TRUE(t->blocks()[i]->active());
      EXPECT_EQ(t->activated(), i + 1);
    }
    Message extra = checked(true);
    t->recive(extra);
    EXPECT_TRUE(sounds().empty());
    layer->removeObject(t, true);
  }
}

TEST_F(Totems, AnInactiveBlockIgnoresASwipeButStillStopsTheTouch) {
  auto t = totem(1, false);
  run(0.2);
  auto b = t->blocks()[0];
  EXPECT_DOUBLE_EQ(b->alpha(), 0.5);
  int reachedStage = 0;
  stage_->addEventListener(orv::platform::Event::TOUCH, [&](orv::platform::Event&) { ++reachedStage; });
  const Point at = b->anim()->localToGlobal(Point(4, 4));
  stage_->touchBegan(1, at.x, at.y);
  stage_->touchMoved(1, at.x + 20, at.y);
  stage_->touchEnded(1, at.x + 20, at.y);
  run(0.5);
  EXPECT_DOUBLE_EQ(b->angle(), 0);
  EXPECT_EQ(reachedStage, 0);
  EXPECT_TRUE(mediator->orders().empty());
}

TEST_F(Totems, ASwipeTurnsThePlainTotemsListenersGetAStreamAndOneFinish) {
  auto t = totem(1);
  auto p = std::make_shared<Recorder>("p", Point(0, 0), 0, layer);
  place(p);
  run(0.6);
  auto b = t->blocks()[0];
  const Point at = b->anim()->localToGlobal(Point(4, 4));
  stage_->touchBegan(1, at.x, at.y);
  EXPECT_TRUE(sounds().empty());
  stage_->touchMoved(1, at.x + 4, at.y);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sStartTotem"});
  // A jump of 196 counts as one capped move, so the block stays below 45 degrees and the release
  // snaps it to 0.
  stage_->touchMoved(1, at.x + 200, at.y);
  EXPECT_TRUE(sounds().empty()) << "the sound of a swipe's first move only";
  stage_->touchEnded(1, at.x + 200, at.y);
  run(0.5);
  EXPECT_DOUBLE_EQ(b->angle(), 0);
  ASSERT_GE(p->got.size(), 4u);
  int finished = 0;
  for (auto& m : p->got) {
    EXPECT_TRUE(m.isString(msgkey::state, Totem::CHANGE_BLOCK_ANGLE));
    EXPECT_TRUE(m.getNumber(msgkey::angle).has_value());
    finished += m.isString(msgkey::order, Totem::FINISHED);
  }
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(p->got.back().isString(msgkey::order, Totem::FINISHED));
  // The hero's start of manipulation, once for the whole turn.
  EXPECT_EQ(mediator->orders(), std::vector<std::string>{"platfromManualTypeB - CHANGE_HERO_STATE"});
  EXPECT_TRUE(mediator->log[0].msg.isString(msgkey::state, "platfromManualTypeB - began"));
}

TEST_F(Totems, ATapWithoutAMoveSnapsAndSendsTheHeroOrderOnce) {
  auto t = totem(1);
  run(0.6);
  auto b = t->blocks()[0];
  watch(*b);
  const Point at = b->anim()->localToGlobal(Point(4, 4));
  stage_->touchBegan(1, at.x, at.y);
  stage_->touchEnded(1, at.x, at.y);
  run(0.5);
  // A tap turns nothing, but it still goes through a snap at 0, and so gives the hero order and a
  // COMPLETE.
  EXPECT_EQ(mediator->orders(), std::vector<std::string>{"platfromManualTypeB - CHANGE_HERO_STATE"});
  EXPECT_EQ(changes().back().state, Block::COMPLETE);
  EXPECT_FALSE(t->isRotating());
}

TEST_F(Totems, ATotemLeavingMidSnapLeavesNoTimerOrTween) {
  auto t = totem(1);
  auto b = t->blocks()[0];
  b->setAngle(30);
  b->snap();
  run(0.1);
  layer->removeObject(t, true);
  run(0.5);
  EXPECT_EQ(orv::platform::Timers::instance().pendingCount(), 0u);
  EXPECT_TRUE(mediator->orders().size() <= 1u);
}

TEST_F(Totems, MaskTotemSendsAllAnglesAtTheEndAndShowsTheEyesOfTheFace) {
  auto t = std::make_shared<TotemForMasks>("totem", Point(2, 2), 0, layer, 0);
  std::vector<BlockPtr> blocks;
  for (int i = 0; i < 3; ++i)
    blocks.push_back(t->addBodyContent("b" + std::to_string(i), {"m"}, "block", 10, 10, Point(0, 0), 12, true, "", "",
                                       1, {"0", "1", "7", "x"}));
  place(t);
  auto m = std::make_shared<Recorder>("m", Point(0, 0), 0, layer);
  place(m);
  ASSERT_NE(blocks[0]->eyes(), nullptr);
  blocks[0]->setAngle(90);
  blocks[2]->setAngle(270);
  // Only the end of a snap sends. The two angles set by hand go out later, with the 0 that 10
  // snaps to, as 90, 0, 270 in block order.
  blocks[1]->setAngle(10);
  blocks[1]->snap();
  run(0.1);
  EXPECT_EQ(blocks[1]->eyes(), nullptr) << "the eyes go while it turns";
  EXPECT_TRUE(m->got.empty());
  run(0.3);
  ASSERT_EQ(m->got.size(), 1u);
  EXPECT_EQ(m->got[0].getNumbers(msgkey::angle), (std::vector<double>{90, 0, 270}));
  EXPECT_TRUE(m->got[0].isString(msgkey::state, Totem::CHANGE_BLOCK_ANGLE));
  EXPECT_TRUE(mediator->orders().empty()) << "nothing to the rules";
  ASSERT_NE(blocks[1]->eyes(), nullptr);
  // Faces whose colour number is out of range or no number show no eyes.
  for (double a : {180.0, 270.0}) {
    // 180 is face 2 with the text 7, and 270 is face 3 with x; neither names a colour.
    blocks[1]->setAngle(a);
    blocks[1]->snap();
    run(0.3);
    EXPECT_EQ(blocks[1]->eyes(), nullptr) << a;
  }
  EXPECT_EQ(TotemForMasks::eyeTexture(*blocks[1], 1), "gardenTotemEyes_Red");
  EXPECT_EQ(TotemForMasks::eyeTexture(*blocks[1], 9), "");
  // A file without eyes gives one empty text, which names no colour.
  auto plain = t->addBodyContent("plain", {}, "block", 10, 10, Point(0, 0), 12, true, "", "", 1, {"", "01", "3"});
  EXPECT_EQ(plain->eyes(), nullptr);
  // 01 is not read as colour 1, though 1 gave red above; the text 3 gives yellow.
  EXPECT_EQ(TotemForMasks::eyeTexture(*plain, 1), "");
  EXPECT_EQ(TotemForMasks::eyeTexture(*plain, 2), "gardenTotemEyes_Yellow");
}

}  // namespace
}  // namespace supertest
