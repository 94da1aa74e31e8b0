// The display base's factories, its clean-up on leaving the stage, and frame scripts.
#include <cmath>
#include <numbers>

#include "platform/assets/AssetManager.h"
#include "platform/clock/FrameClock.h"
#include "platform/display/Sprite.h"
#include "support/LogCapture.h"
#include "support/ShellFixture.h"
#include "view/misc/AbstractSprite.h"
#include "view/misc/MovieClipExtended.h"

namespace orv::test {
namespace {

using namespace platform;

// Opens the protected factories.
struct Probe : AbstractSprite {
  using AbstractSprite::addButton;
  using AbstractSprite::addImage;
  using AbstractSprite::addTextField;
  int inits = 0, cleanUps = 0;
  void init(Event* e) override {
    ++inits;
    AbstractSprite::init(e);
  }
  void stage_removedFromStageHandler(Event* e) override {
    ++cleanUps;
    AbstractSprite::stage_removedFromStageHandler(e);
  }
};

class DisplayBase : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    assets = std::make_unique<AssetManager>(2);
    assets->addTexture("x", Texture::fromColor(10, 20, 0xFFFFFFFF, 2));
    for (int i = 1; i <= 6; ++i)
      assets->addTexture("anim000" + std::to_string(i), Texture::fromColor(4, 4, 0xFF00FF00, 2));
    Root::setAssets(assets.get());
  }
  std::vector<TexturePtr> frames6() { return assets->getTextures("anim"); }
  std::unique_ptr<AssetManager> assets;
};

TEST_F(DisplayBase, ImageTextFieldButtonAndMovieClipPlacement) {
  auto p = make<Probe>();
  auto img = p->addImage("x", 10, 20);
  EXPECT_DOUBLE_EQ(img->x(), 10);
  EXPECT_DOUBLE_EQ(img->y(), 20);
  EXPECT_DOUBLE_EQ(img->scale(), 2);
  EXPECT_DOUBLE_EQ(img->pivotX(), 0);
  EXPECT_FALSE(img->touchable());
  auto centred = p->addImage("x", 0, 0, "center", "center", 1.5);
  EXPECT_DOUBLE_EQ(centred->pivotX(), 5);
  EXPECT_DOUBLE_EQ(centred->pivotY(), 10);
  EXPECT_DOUBLE_EQ(centred->scale(), 3);
  EXPECT_TRUE(p->addImage("missing")->texture());  // a missing name gives an empty picture

  auto tf = p->addTextField("a\\nb", {.x = 10, .y = 20, .width = 100, .height = 30});
  EXPECT_DOUBLE_EQ(tf->x(), 20);
  EXPECT_DOUBLE_EQ(tf->y(), 40);
  EXPECT_DOUBLE_EQ(tf->width(), 200);
  EXPECT_DOUBLE_EQ(tf->height(), 60);
  EXPECT_DOUBLE_EQ(tf->fontSize(), 40);
  EXPECT_EQ(tf->text(), "a\nb");
  auto right = p->addTextField(
      "", {.x = 10, .y = 20, .width = 100.9, .height = 30, .font = "menuFontRegular", .hAlign = "right"});
  EXPECT_DOUBLE_EQ(right->pivotX(), 200);  // 100.9 is cut to 100 before doubling
  EXPECT_EQ(AbstractSprite::addReturnToText("one\\ntwo\nthree\\"), "one\ntwo\nthree\\");

  // A button takes its settings each time it comes onto the stage.
  auto btn = p->addButton("x", 30, 40, "center", "center", "OK", 0x123456, 18);
  EXPECT_DOUBLE_EQ(btn->scale(), 1);
  EXPECT_DOUBLE_EQ(btn->x(), 0);
  app->stage().addChild(btn);
  EXPECT_DOUBLE_EQ(btn->scale(), 2);
  EXPECT_DOUBLE_EQ(btn->x(), 30);
  EXPECT_EQ(btn->name(), "OK_btn");
  EXPECT_DOUBLE_EQ(btn->fontSize(), 18);
  btn->removeFromParent(true);

  auto mc = p->addMovieClip("id", frames6(), Point{5, 10}, 12, "center", "bottom", 3);
  EXPECT_DOUBLE_EQ(mc->x(), 10);
  EXPECT_DOUBLE_EQ(mc->y(), -20);
  EXPECT_DOUBLE_EQ(mc->scale(), 2);
  EXPECT_DOUBLE_EQ(mc->pivotX(), 0);
  EXPECT_EQ(mc->parent(), nullptr);
  EXPECT_TRUE(FrameClock::main().contains(mc.get()));
  auto child = p->addMovieClipFromPrefix("id", "anim", Point{0, 0}, 12, "left", "top", 1, true);
  EXPECT_EQ(child->parent().get(), p.get());
  EXPECT_EQ(child->numFrames(), 6);
  EXPECT_EQ(p->movieclips().size(), 2u);
}

TEST_F(DisplayBase, AMissingTextureSaysOneLineWithOrWithoutTheAssetManager) {
  auto p = make<Probe>();
  for (bool withManager : {true, false}) {
    Root::setAssets(withManager ? assets.get() : nullptr);
    LogCapture log;
    EXPECT_TRUE(p->addImage("missingPicture")->texture());
    EXPECT_EQ(log.lines().size(), 1u) << withManager;
    EXPECT_EQ(log.count("texture not found - missingPicture"), 1u) << withManager;
  }
}

TEST_F(DisplayBase, AddTweenRunsOnTheFrameClockInDesignUnits) {
  auto p = make<Probe>();
  app->stage().addChild(p);
  p->addTween(5, 10, 1, 90, 0.5, 2);
  EXPECT_TRUE(FrameClock::main().containsTweens(p.get()));
  frames(50);  // 1 s: half way to (10, -20), scale 2, a quarter turn, alpha 0.5
  EXPECT_NEAR(p->x(), 5, 1e-6);
  EXPECT_NEAR(p->y(), -10, 1e-6);
  EXPECT_NEAR(p->scale(), 1.5, 1e-6);
  EXPECT_NEAR(p->rotation(), std::numbers::pi / 4, 1e-6);
  EXPECT_NEAR(p->alpha(), 0.75, 1e-6);
  frames(49);
  EXPECT_NEAR(p->x(), 9.9, 1e-6);
  frames(50);
  EXPECT_TRUE(FrameClock::main().containsTweens(p.get()));  // repeat 0: without end
  p->removeTween();
  EXPECT_FALSE(FrameClock::main().containsTweens(p.get()));
  p->removeFromParent(true);
}

TEST_F(DisplayBase, LeavingTheStageCleansUpTheWholeSubtreeAlsoOnAMove) {
  auto a = make<Sprite>(), b = make<Sprite>();
  app->stage().addChild(a);
  app->stage().addChild(b);
  auto outer = make<Probe>();
  auto inner = make<Probe>();
  outer->addChild(inner);
  auto img = outer->addImage("x");
  outer->addChild(img);
  a->addChild(outer);
  EXPECT_EQ(outer->inits, 1);
  EXPECT_EQ(inner->inits, 1);
  auto mcLoose = outer->addMovieClip("m", frames6(), Point{0, 0});  // not a child
  auto mcChild = inner->addMovieClip("m", frames6(), Point{0, 0}, 12, "left", "center", 1, true);
  outer->addTween(1, 1, 1, 0, 1, 1);
  ASSERT_TRUE(FrameClock::main().contains(mcLoose.get()));

  // A move to another container on the stage is a departure too.
  b->addChild(outer);
  EXPECT_EQ(outer->cleanUps, 1);
  EXPECT_EQ(inner->cleanUps, 1);
  EXPECT_TRUE(outer->isDisposed());
  EXPECT_TRUE(inner->isDisposed());
  EXPECT_TRUE(mcChild->isDisposed());
  EXPECT_EQ(outer->numChildren(), 0);
  EXPECT_EQ(img->parent(), nullptr);
  EXPECT_FALSE(FrameClock::main().contains(mcLoose.get()));
  EXPECT_FALSE(FrameClock::main().contains(mcChild.get()));
  EXPECT_FALSE(FrameClock::main().containsTweens(outer.get()));
  EXPECT_EQ(outer->movieclips().size(), 1u);  // the list is never emptied
  EXPECT_EQ(outer->parent().get(), b.get());
  // Disposed: it never sets up again.
  b->removeChild(outer);
  a->addChild(outer);
  EXPECT_EQ(outer->inits, 1);
  EXPECT_EQ(outer->cleanUps, 1);
  a->removeFromParent(true);
  b->removeFromParent(true);
}

TEST_F(DisplayBase, FrameScriptRunsEveryTickBeforeTheAdvance) {
  // 12 fps on a 50 fps clock: frame 0 lasts 1/12 s, a little over four ticks.
  auto mc = MovieClipExtended::create(frames6(), 12);
  mc->setLoop(false);
  FrameClock::main().add(mc);
  std::vector<unsigned> calls;
  mc->addFrameScript({{0u, [&](unsigned f) { calls.push_back(f); }}, {5u, [&](unsigned f) { calls.push_back(f); }}});
  frames(5);
  EXPECT_EQ(calls, (std::vector<unsigned>{0, 0, 0, 0, 0}));
  EXPECT_EQ(mc->currentFrame(), 1);
  // Paused or stopped: the script of the frame shown still runs.
  mc->stop();
  calls.clear();
  frames(3);
  EXPECT_EQ(calls, (std::vector<unsigned>{0, 0, 0}));
  EXPECT_EQ(mc->currentFrame(), 0);
  mc->removeFrameScript();
  calls.clear();
  frames(3);
  EXPECT_TRUE(calls.empty());
  // A run that does not loop completes once and rests on its last frame, whose script goes on.
  mc->addFrameScript(5, [&](unsigned f) { calls.push_back(f); });
  int completes = 0;
  mc->addEventListener(Event::COMPLETE, [&](Event&) { ++completes; });
  mc->play();
  frames(40);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(mc->currentFrame(), 5);
  std::size_t before = calls.size();
  frames(3);
  EXPECT_EQ(calls.size(), before + 3);
  // Indices outside the frames are ignored.
  mc->addFrameScript(6, [&](unsigned) { ADD_FAILURE(); });
  FrameClock::main().remove(mc.get());
}

TEST_F(DisplayBase, AScriptThatJumpsBackMakesALoopInsideTheAnimation) {
  // 25 fps on the 50 fps clock: two ticks per frame.
  auto mc = MovieClipExtended::create(frames6(), 25);
  mc->setLoop(false);
  FrameClock::main().add(mc);
  std::vector<int> shown;
  for (unsigned f = 0; f < 6; ++f)
    mc->addFrameScript(f, [&shown](unsigned i) { shown.push_back(static_cast<int>(i)); });
  mc->addFrameScript(3, [&, mcw = std::weak_ptr<MovieClipExtended>(mc)](unsigned i) {
    shown.push_back(static_cast<int>(i));
    if (auto m = mcw.lock()) m->setCurrentFrame(1);
  });
  frames(12);
  // 0 to 3, then 1 to 3 again and again; frame 3 is shown for a single tick each time (the jump
  // happens before the advance of the same tick).
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 1, 2, 2, 3, 1}));
  FrameClock::main().remove(mc.get());
}

TEST_F(DisplayBase, AnimationThatLeftTheStageIsNoLongerAdvanced) {
  auto mc = MovieClipExtended::create(frames6(), 50);
  auto holder = make<Sprite>();
  app->stage().addChild(holder);
  holder->addChild(mc);
  FrameClock::main().add(mc);
  int ticks = 0;
  mc->addFrameScript(0, [&](unsigned) { ++ticks; });
  frames(1);
  EXPECT_EQ(ticks, 1);
  holder->removeChild(mc);
  EXPECT_TRUE(mc->isDisposed());
  EXPECT_FALSE(FrameClock::main().contains(mc.get()));
  holder->addChild(mc);
  mc->setCurrentFrame(0);
  frames(3);
  EXPECT_EQ(ticks, 1);
  holder->removeFromParent(true);
}

}  // namespace
}  // namespace orv::test
