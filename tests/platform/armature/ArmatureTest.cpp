// Character files: asynchronous loading and its failures, building armatures, playing
// animations by name, interpolated poses, slot displays and child armatures, the world clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "CharacterFixture.h"
#include "platform/armature/Armature.h"
#include "platform/armature/ArmatureDisplay.h"
#include "platform/armature/ArmatureFactory.h"
#include "platform/armature/WorldClock.h"
#include "platform/clock/Timers.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Image.h"
#include "platform/render/Painter.h"

namespace orv::platform::testing {
namespace {

class ArmatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    Bytes b = characterFile();
    file_ = CharacterFile::parse(b.data(), b.size(), &err);
    ASSERT_TRUE(file_) << err;
    hero_ = Armature::build(file_, "char_movement_set");
    ASSERT_TRUE(hero_);
  }
  static void nextFrame() { Timers::instance().advanceBy(20); }

  CharacterFilePtr file_;
  ArmaturePtr hero_;
};

void expectMatrixNear(const Matrix& m, const Matrix& e) {
  EXPECT_NEAR(m.a, e.a, 1e-9);
  EXPECT_NEAR(m.b, e.b, 1e-9);
  EXPECT_NEAR(m.c, e.c, 1e-9);
  EXPECT_NEAR(m.d, e.d, 1e-9);
  EXPECT_NEAR(m.tx, e.tx, 1e-9);
  EXPECT_NEAR(m.ty, e.ty, 1e-9);
}

TEST_F(ArmatureTest, FactoryLoadsLaterAndBuildsByName) {
  ArmatureFactory factory;
  int calls = 0;
  bool result = false;
  factory.loadBytes(characterFile(), [&](bool ok) {
    ++calls;
    result = ok;
  });
  EXPECT_EQ(calls, 0);  // never within the request
  EXPECT_FALSE(factory.buildArmature("char_movement_set"));
  nextFrame();
  ASSERT_EQ(calls, 1);
  EXPECT_TRUE(result);
  auto a = factory.buildArmature("char_movement_set");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name(), "char_movement_set");
  EXPECT_FALSE(factory.buildArmature("nobody"));
  nextFrame();
  EXPECT_EQ(calls, 1);
}

TEST_F(ArmatureTest, FactoryLoadsFromAPathAndReportsMissingFiles) {
  std::string path = ::testing::TempDir() + "fx_character_" + std::to_string(::getpid()) + ".zip";
  {
    Bytes b = characterFile();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  ArmatureFactory ok, missing, folder;
  std::vector<bool> results;
  ok.loadFile(path, [&](bool r) { results.push_back(r); });
  missing.loadFile(path + ".nope", [&](bool r) { results.push_back(r); });
  folder.loadFile(::testing::TempDir(), [&](bool r) { results.push_back(r); });
  EXPECT_TRUE(results.empty());
  nextFrame();
  EXPECT_EQ(results, (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(ok.buildArmature("orb"));
  std::remove(path.c_str());

  // Disposed before completion: no report, nothing held.
  ArmatureFactory gone;
  int calls = 0;
  gone.loadBytes(characterFile(), [&](bool) { ++calls; });
  gone.dispose();
  nextFrame();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(gone.isLoaded());
}

TEST_F(ArmatureTest, BrokenCharacterFilesAreRefused) {
  std::string good = kSkeleton;
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases = {
      {"not a zip", toBytes("nothing")},
      {"no skeleton", makeZip({{"atlas.png", makePng(4, 4, 0)}, {"atlas.xml", toBytes(kCharacterAtlas)}})},
      {"not JSON", characterFile("{\"format\": ")},
      {"wrong format", characterFile(replaced("orv-armature", "other"))},
      {"unknown parent", characterFile(replaced(R"("parent": "root")", R"("parent": "ghost")"))},
      {"parent cycle", characterFile(replaced(R"({"name": "root"})", R"({"name": "root", "parent": "staff_energy"})"))},
      {"bone twice", characterFile(replaced(R"({"name": "root"})", R"({"name": "body"})"))},
      {"slot without bone", characterFile(replaced(R"("bone": "staff_energy")", R"("bone": "ghost")"))},
      {"unknown child armature",
       characterFile(replaced(R"("type": "armature", "name": "orb")", R"("type": "armature", "name": "ghost")"))},
      {"child armature cycle",
       characterFile(replaced(R"("displays": [{"name": "orb"}])",
                              R"("displays": [{"type": "armature", "name": "char_movement_set"}])"))},
      {"zero frame rate", characterFile(replaced(R"("frameRate": 10)", R"("frameRate": 0)"))},
      {"picture broken",
       makeZip(
           {{"skeleton.json", toBytes(good)}, {"atlas.png", toBytes("x")}, {"atlas.xml", toBytes(kCharacterAtlas)}})},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(CharacterFile::parse(c.bytes.data(), c.bytes.size(), &err)) << c.what;
    EXPECT_FALSE(err.empty()) << c.what;
  }
  ArmatureFactory f;
  bool result = true;
  f.loadBytes(toBytes("nothing"), [&](bool ok) { result = ok; });
  nextFrame();
  EXPECT_FALSE(result);
}

TEST_F(ArmatureTest, BonesFollowParentsAndInterpolateAtMidKeyframe) {
  // Rest pose before any animation: body at (0, -10), the staff 10 to its right.
  EXPECT_TRUE(hero_->animation().lastAnimationName().empty());
  expectMatrixNear(hero_->getBone("staff_energy")->worldMatrix(), Matrix(1, 0, 0, 1, 10, -10));

  ASSERT_TRUE(hero_->animation().play("stand_rb"));
  EXPECT_EQ(hero_->animation().lastAnimationName(), "stand_rb");
  hero_->advanceTime(0.5);  // halfway between x 0 and x 10
  EXPECT_NEAR(hero_->getBone("body")->transform().x, 5, 1e-9);
  EXPECT_NEAR(hero_->getBone("body")->transform().y, -10, 1e-9);
  expectMatrixNear(hero_->getBone("staff_energy")->worldMatrix(), Matrix(1, 0, 0, 1, 15, -10));
  hero_->advanceTime(0.75);  // loops: 1.25 s is 0.25 s
  EXPECT_NEAR(hero_->animation().currentTime(), 0.25, 1e-9);
  EXPECT_NEAR(hero_->getBone("body")->transform().x, 2.5, 1e-9);

  // Rotation and scale: at 0.5 s body turns 45° and scales x by 2; the child bone's rest offset
  // (10, 0) goes through both.
  ASSERT_TRUE(hero_->animation().play("walk_rb"));
  EXPECT_NEAR(hero_->getBone("body")->transform().x, 0, 1e-9);  // the new animation starts at its beginning
  hero_->advanceTime(0.5);
  EXPECT_NEAR(hero_->getBone("body")->transform().rotation, 45, 1e-9);
  EXPECT_NEAR(hero_->getBone("body")->transform().scaleX, 2, 1e-9);
  const double h = std::sqrt(0.5);
  const Matrix& sw = hero_->getBone("staff_energy")->worldMatrix();
  EXPECT_NEAR(sw.tx, 20 * h, 1e-9);
  EXPECT_NEAR(sw.ty, -10 + 20 * h, 1e-9);
  // A non-looping animation rests on its end and completes.
  hero_->advanceTime(5);
  EXPECT_TRUE(hero_->animation().isComplete());
  EXPECT_NEAR(hero_->getBone("body")->transform().rotation, 90, 1e-9);
}

TEST_F(ArmatureTest, MissingAnimationIsIgnored) {
  hero_->animation().play("stand_rb");
  hero_->advanceTime(0.3);
  EXPECT_FALSE(hero_->animation().play("walk_lt"));
  EXPECT_EQ(hero_->animation().lastAnimationName(), "stand_rb");
  EXPECT_TRUE(hero_->animation().isPlaying());
  EXPECT_NEAR(hero_->animation().currentTime(), 0.3, 1e-9);
  hero_->advanceTime(0.2);
  EXPECT_NEAR(hero_->getBone("body")->transform().x, 5, 1e-9);
}

TEST_F(ArmatureTest, SlotsShowTheirDisplayWhereTheBoneIsWithKeyedIndexAndColour) {
  auto body = hero_->getSlot("body");
  ASSERT_TRUE(body);
  const auto& disp = hero_->display();
  // Drawing order is by z: body (1) below the staff (2) though listed after it.
  EXPECT_EQ(disp->getChildAt(0), body->display());
  EXPECT_EQ(disp->getChildAt(1), hero_->getSlot("staff")->display());

  hero_->animation().play("walk_rb");
  hero_->advanceTime(0.25);  // 22.5°, scale x 1.5: the slot's container carries the bone's matrix
  expectMatrixNear(body->display()->transformationMatrix(), hero_->getBone("body")->worldMatrix());
  // The staff's parent is scaled unevenly and rotated: the child's matrix is sheared.
  expectMatrixNear(hero_->getSlot("staff")->display()->transformationMatrix(),
                   hero_->getBone("staff_energy")->worldMatrix());
  auto img = std::dynamic_pointer_cast<Image>(body->currentDisplay());
  ASSERT_TRUE(img);
  EXPECT_DOUBLE_EQ(img->pivotY(), 16);  // pivotY 1 of a 16-point frame: the feet sit on the bone
  EXPECT_EQ(img->texture()->region().height, 16);

  hero_->advanceTime(0.35);  // 0.6 s: the second display, "shadow"
  EXPECT_EQ(body->displayIndex(), 1);
  auto shadow = std::dynamic_pointer_cast<Image>(body->currentDisplay());
  ASSERT_TRUE(shadow);
  EXPECT_EQ(shadow->texture()->region().height, 8);
  EXPECT_EQ(body->display()->numChildren(), 1);
  hero_->advanceTime(0.3);  // 0.9 s: hidden
  EXPECT_EQ(body->displayIndex(), -1);
  EXPECT_EQ(body->display()->numChildren(), 0);
  // Colour keys are interpolated: from opaque white at 0 to transparent cyan at 1.
  EXPECT_NEAR(body->color().a, 0.1, 1e-9);
  EXPECT_NEAR(body->color().r, 0.1, 1e-9);
  EXPECT_NEAR(body->display()->alpha(), 0.1, 1e-9);
}

TEST_F(ArmatureTest, ChildArmatureThroughTheBoneAndItsSlotTakesAFilter) {
  auto orb = hero_->getBone("staff_energy")->childArmature();
  ASSERT_TRUE(orb);
  EXPECT_EQ(orb->name(), "orb");
  EXPECT_FALSE(hero_->getBone("body")->childArmature());
  EXPECT_EQ(orb->animation().lastAnimationName(), "spin");  // its default animation

  auto slot = orb->getSlot("orb_energy_bone");
  ASSERT_TRUE(slot);
  auto filter = std::make_shared<ColorMatrixFilter>();
  filter->tint(0xFF0000);
  slot->display()->setFilter(filter);
  slot->display()->setVisible(false);
  // The child advances with its parent.
  hero_->animation().play("stand_rb");
  hero_->advanceTime(0.5);
  EXPECT_NEAR(orb->getBone("root")->transform().rotation, 90, 1e-9);
  EXPECT_EQ(slot->display()->filter(), filter);
  EXPECT_FALSE(slot->display()->visible());
  // The child's display lives inside the parent's slot.
  EXPECT_EQ(hero_->getSlot("staff")->currentDisplay(), orb->display());
}

TEST_F(ArmatureTest, DrawnAsOneQuadPerShownImage) {
  Painter painter;
  painter.renderFrame(*hero_->display(), 0, 100, 100, 100, 100);
  EXPECT_EQ(painter.quadCount(), 2);  // body and the orb inside the child armature
  EXPECT_EQ(painter.drawCount(), 1);  // one atlas
  hero_->getBone("staff_energy")->childArmature()->getSlot("orb_energy_bone")->display()->setVisible(false);
  painter.renderFrame(*hero_->display(), 0, 100, 100, 100, 100);
  EXPECT_EQ(painter.quadCount(), 1);
}

TEST_F(ArmatureTest, WorldClockAdvancesArmaturesOnceAFrameAndHoldsThemWeakly) {
  WorldClock clock;
  hero_->animation().play("stand_rb");
  clock.add(hero_);
  clock.add(hero_);
  EXPECT_EQ(clock.size(), 1u);
  clock.advanceTime(0.2);
  EXPECT_NEAR(hero_->animation().currentTime(), 0.2, 1e-9);
  // Measured time: the time since the last advance on the application's clock, so a second
  // caller in the same frame adds nothing.
  Timers::instance().advanceBy(100);
  clock.advanceTime(-1);
  clock.advanceTime(-1);
  EXPECT_NEAR(hero_->animation().currentTime(), 0.3, 1e-9);
  clock.remove(hero_.get());
  clock.advanceTime(0.1);
  EXPECT_NEAR(hero_->animation().currentTime(), 0.3, 1e-9);
  EXPECT_FALSE(clock.contains(hero_.get()));
  clock.add(hero_);
  hero_->dispose();
  hero_->dispose();
  hero_.reset();
  file_.reset();
  clock.advanceTime(0.1);
  EXPECT_EQ(clock.size(), 0u);
}

TEST_F(ArmatureTest, DisposeRemovesTheDisplay) {
  auto holder = make<Sprite>();
  holder->addChild(hero_->display());
  hero_->dispose();
  EXPECT_EQ(holder->numChildren(), 0);
  EXPECT_TRUE(hero_->isDisposed());
  hero_->advanceTime(1);  // does nothing, no crash
  EXPECT_TRUE(hero_->animation().lastAnimationName().empty());
}

}  // namespace
}  // namespace orv::platform::testing
