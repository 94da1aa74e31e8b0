// The popup base and the settings, pause and loading popups: closing once whatever closes them,
// the toggles writing the settings at once, the chapter card, the buttons' events and sounds,
// and the loading popup's states.
#include <cmath>
#include <functional>

#include "core/SoundController.h"
#include "platform/clock/FrameClock.h"
#include "platform/tween/Tweens.h"
#include "src/view/ViewFixture.h"
#include "view/misc/controls/Switch.h"
#include "view/popups/PopupLoading.h"
#include "view/popups/PopupPause.h"
#include "view/popups/PopupSettings.h"

namespace orv::test {
namespace {

using namespace platform;
using controls::Switch;
using controls::SwitchPtr;

class Popups : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    holder->addEventListener(PopupAbstract::CLOSE, [this](Event&) { ++closed; });
    holder->addEventListener(PopupAbstract::BACK, [this](Event&) { ++backClicks; });
  }
  // Adds a popup and lets its buttons' first 500 ms pass.
  template <class P>
  std::shared_ptr<P> open(std::shared_ptr<P> p) {
    holder->addChild(p);
    frames(26);
    return p;
  }
  std::vector<SwitchPtr> toggles(const PopupSettingsPtr& p) {
    std::vector<SwitchPtr> out;
    collect<Switch>(p->rightSide(), out);
    return out;
  }
  // The text that a toggle shows now.
  static std::string shown(const SwitchPtr& sw) {
    for (const auto& cont : sw->children())
      if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(cont); c && c->visible() && c->numChildren())
        if (auto tf = std::dynamic_pointer_cast<TextField>(c->getChildAt(0))) return tf->text();
    return "";
  }
  int closed = 0, backClicks = 0;
};

TEST_F(Popups, DimLayerCoversTheScreenUnderTheContent) {
  auto p = open(make<PopupSettings>());
  ASSERT_TRUE(p->bkgn());
  EXPECT_EQ(p->getChildIndex(p->bkgn().get()), 0);
  EXPECT_EQ(p->bkgn()->color(), 0x1A1C20u);
  EXPECT_DOUBLE_EQ(p->bkgn()->alpha(), 0.65);
  const Rectangle b = p->bkgn()->getBounds(nullptr);
  EXPECT_NEAR(b.x, 0, 1e-9);
  EXPECT_NEAR(b.y, 0, 1e-9);
  EXPECT_NEAR(b.width, 480, 1e-9);
  EXPECT_NEAR(b.height, 800, 1e-9);
  // A tap away from every control lands on the dim layer and acts on nothing.
  auto under = make<Quad>(2000, 2000);
  under->setPosition(-1000, -1000);
  int underTouches = 0;
  under->addEventListener(Event::TOUCH, [&](Event&) { ++underTouches; });
  holder->addChildAt(under, 0);
  tapAt(240, 700);
  EXPECT_EQ(underTouches, 0);
  EXPECT_EQ(closed, 0);
}

// Whatever closes a popup, "popup back closed" comes once and the popup is gone and disposed.
TEST_F(Popups, EachPopupClosesOnceWhateverClosesIt) {
  enum class Kind { Settings, Pause, Loading };
  enum class Closer { Button, CloseTwice, CloseThenButton, OwnerRemovedThenClose };
  struct Case {
    Kind kind;
    Closer closer;
    int closedEvents;
  };
  const Case cases[] = {
      {Kind::Settings, Closer::Button, 1},
      {Kind::Settings, Closer::CloseTwice, 1},
      {Kind::Settings, Closer::CloseThenButton, 1},
      {Kind::Settings, Closer::OwnerRemovedThenClose, 0},
      {Kind::Pause, Closer::Button, 1},
      {Kind::Pause, Closer::CloseTwice, 1},
      {Kind::Pause, Closer::CloseThenButton, 1},
      {Kind::Pause, Closer::OwnerRemovedThenClose, 0},
      {Kind::Loading, Closer::Button, 1},
      {Kind::Loading, Closer::CloseTwice, 1},
      {Kind::Loading, Closer::CloseThenButton, 1},
      {Kind::Loading, Closer::OwnerRemovedThenClose, 0},
  };
  for (const Case& c : cases) {
    closed = 0;
    PopupSettingsPtr p;
    PopupLoadingPtr loading;
    if (c.kind == Kind::Settings) p = make<PopupSettings>();
    if (c.kind == Kind::Pause) p = make<PopupPause>(chapter(3));
    if (c.kind == Kind::Loading) p = loading = make<PopupLoading>(chapter(3));
    open(p);
    if (loading) {
      loading->showStartButton();
      loading->touchActive();
    }
    auto tapButton = [&] {
      if (loading)
        tapAt(20, 20);  // anywhere
      else
        tapOn(p->backButton());
    };
    switch (c.closer) {
      case Closer::Button:
        tapButton();
        break;
      case Closer::CloseTwice:
        p->close();
        p->close();
        break;
      case Closer::CloseThenButton:
        p->close();
        tapButton();
        break;
      case Closer::OwnerRemovedThenClose:
        holder->removeChild(p, true);
        p->close();
        break;
    }
    frames(2);
    EXPECT_EQ(closed, c.closedEvents) << int(c.kind) << " " << int(c.closer);
    EXPECT_FALSE(p->parent()) << int(c.kind) << " " << int(c.closer);
    EXPECT_TRUE(p->isDisposed());
    EXPECT_EQ(holder->numChildren(), 0);
  }
}

TEST_F(Popups, BackClicksSoundAndRaiseBackButTheLoadingTapAndCloseDoNot) {
  auto p = open(make<PopupSettings>());
  tapOn(p->backButton());
  EXPECT_EQ(backClicks, 0) << "not bubbling: it does not reach the opener";
  EXPECT_TRUE(SoundController::soundsFX().isPlaying("sClickUI"));
  SoundController::soundsFX().stopAll();

  int ownBack = 0;
  auto pause = make<PopupPause>(chapter(1));
  pause->addEventListener(PopupAbstract::BACK, [&](Event&) { ++ownBack; });
  open(pause);
  tapOn(pause->backButton());
  EXPECT_EQ(ownBack, 1);
  EXPECT_TRUE(SoundController::soundsFX().isPlaying("sClickUI"));
  SoundController::soundsFX().stopAll();

  // The back key path: the owner calls close itself, without sound or "popup back click".
  auto pause2 = make<PopupPause>(chapter(1));
  int ownBack2 = 0;
  pause2->addEventListener(PopupAbstract::BACK, [&](Event&) { ++ownBack2; });
  open(pause2)->close();
  EXPECT_EQ(ownBack2, 0);
  auto loading = open(make<PopupLoading>(chapter(1)));
  int loadingBack = 0;
  loading->addEventListener(PopupAbstract::BACK, [&](Event&) { ++loadingBack; });
  loading->showStartButton();
  loading->touchActive();
  frames(150);
  tapOn(loading->backButton());  // START: the popup takes it as its own tap
  EXPECT_EQ(loadingBack, 0);
  EXPECT_FALSE(SoundController::soundsFX().isPlaying("sClickUI"));
  EXPECT_EQ(closed, 4);
}

// A toggle shows "OFF" while its flag is true; a tap flips the flag, the store and the text at
// once, and the sound service follows before the tap returns.
TEST_F(Popups, TogglesShowAndWriteTheSettingsAtOnce) {
  struct Row {
    const char* label;
    std::function<bool()> flag;
    std::function<void(bool)> set;
    std::function<bool()> stored;
  };
  Globals& g = Globals::getInstance();
  const Row rows[] = {
      {"VOICE:", [&] { return g.voice(); }, [&](bool v) { g.setVoice(v); }, [] { return LocalStorage::voice(); }},
      {"SOUND:", [&] { return g.sounds(); }, [&](bool v) { g.setSounds(v); }, [] { return LocalStorage::sounds(); }},
      {"MUSIC:", [&] { return g.music(); }, [&](bool v) { g.setMusic(v); }, [] { return LocalStorage::music(); }},
      {"FREE CAMERA:", [&] { return g.freeCamera(); }, [&](bool v) { g.setFreeCamera(v); },
       [] { return LocalStorage::freeCamera(); }},
      {"PARTICLES:", [&] { return g.particles(); }, [&](bool v) { g.setParticles(v); },
       [] { return LocalStorage::particles(); }},
  };
  for (bool start : {true, false}) {
    for (const Row& r : rows) r.set(start);
    auto p = open(make<PopupSettings>());
    auto sws = toggles(p);
    ASSERT_EQ(sws.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
      const Row& r = rows[i];
      ASSERT_TRUE(findText(p, r.label)) << r.label;
      EXPECT_EQ(shown(sws[i]), start ? "OFF" : "ON") << r.label;
      std::vector<std::string> seen;
      auto id = g.addEventListener(Globals::MUSIC_CHANGE, [&](Event&) { seen.push_back("music"); });
      tapOn(sws[i]);
      g.removeEventListener(Globals::MUSIC_CHANGE, id);
      EXPECT_EQ(r.flag(), !start) << r.label;
      EXPECT_EQ(r.stored(), !start) << r.label;
      const auto disk = storeOnDisk();
      EXPECT_FALSE(disk.is_null()) << "written through to the file";
      EXPECT_EQ(shown(sws[i]), start ? "ON" : "OFF") << r.label;
      if (std::string(r.label) == "MUSIC:") {
        EXPECT_EQ(seen.size(), 1u);
        EXPECT_EQ(SoundController::music().muted(), !start);
      }
      if (std::string(r.label) == "SOUND:") {
        EXPECT_EQ(SoundController::soundsFX().muted(), !start);
      }
    }
    p->close();
  }
}

TEST_F(Popups, PauseCardShowsTheChapterAndFourToggles) {
  struct Case {
    unsigned no;
    const char* title;
  } cases[] = {{9, "CHAPTER 09"}, {4, "CHAPTER 04"}, {10, "CHAPTER 10"}, {15, "CHAPTER 15"}};
  for (const Case& c : cases) {
    EXPECT_EQ(PopupPause::chapterTitle(c.no), c.title);
    auto p = open(make<PopupPause>(chapter(c.no)));
    EXPECT_TRUE(findText(p, c.title)) << c.title;
    EXPECT_TRUE(findText(p, chapter(c.no).name));
    EXPECT_TRUE(findText(p, chapter(c.no).description));
    EXPECT_EQ(toggles(p).size(), 4u);
    EXPECT_FALSE(findText(p, "PARTICLES:"));
    EXPECT_FALSE(findText(p, "BACK"));
    for (const char* b : {"MENU", "RESTART", "CONTINUE"}) EXPECT_TRUE(findText(p, b)) << b;
    ASSERT_TRUE(p->icon());
    EXPECT_EQ(p->icon()->texture(), assets->getTexture(chapter(c.no).iconTextureName));
    EXPECT_DOUBLE_EQ(p->icon()->scale(), 2);
    EXPECT_TRUE(p->leftSide()->isFlattened());
    p->close();
  }
}

// MENU and RESTART raise their event (MENU bubbling to the shell, RESTART on the popup only)
// with the click sound, then close; an owner that tears the popup down in its handler leaves
// nothing for the close to do.
TEST_F(Popups, MenuAndRestartRaiseTheirEventsAndSurviveTheirOwnerGoing) {
  struct Case {
    bool menu;
    bool ownerTearsDown;
    int closedEvents;
  } cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 1}, {false, true, 0}};
  for (const Case& c : cases) {
    closed = 0;
    auto owner = make<Sprite>();
    holder->addChild(owner);
    auto p = make<PopupPause>(chapter(2));
    std::vector<std::string> log;
    auto onEvent = [&, c](Event&) {
      log.push_back(SoundController::soundsFX().isPlaying("sClickUI") ? "event after sound" : "event");
      if (c.ownerTearsDown) owner->removeFromParent(true);  // the chapter screen going away
    };
    holder->addEventListener(PopupPause::CLICK_MENU, onEvent);
    p->addEventListener(PopupPause::CLICK_RESTART, onEvent);
    int restartAtHolder = 0;
    holder->addEventListener(PopupPause::CLICK_RESTART, [&](Event&) { ++restartAtHolder; });
    owner->addChild(p);
    frames(26);
    auto btn = c.menu ? p->menuButton() : p->restartButton();
    tapOn(btn);
    tapOn(btn);  // a second tap finds nothing to do
    EXPECT_EQ(log, std::vector<std::string>{"event after sound"}) << c.menu << c.ownerTearsDown;
    EXPECT_EQ(restartAtHolder, 0);
    EXPECT_EQ(closed, c.closedEvents) << c.menu << c.ownerTearsDown;
    EXPECT_TRUE(p->isDisposed());
    holder->removeEventListeners(PopupPause::CLICK_MENU);
    holder->removeEventListeners(PopupPause::CLICK_RESTART);
    owner->removeFromParent(true);
    SoundController::soundsFX().stopAll();
  }
}

TEST_F(Popups, LoadingIgnoresTapsUntilTouchActiveThenClosesOnTheFirstTap) {
  auto p = open(make<PopupLoading>(chapter(9)));
  EXPECT_DOUBLE_EQ(p->bkgn()->alpha(), 1) << "opaque while loading";
  EXPECT_TRUE(findText(p, "CHAPTER 09"));
  EXPECT_EQ(toggles(p).size(), 0u);
  EXPECT_FALSE(findText(p, "MENU"));
  EXPECT_FALSE(p->leftSide()->isFlattened());
  ASSERT_TRUE(p->spinner());
  EXPECT_DOUBLE_EQ(p->icon()->alpha(), 0);
  // The spinner turns 5 degrees a frame.
  const double r0 = p->spinner()->rotation();
  frames(3);
  EXPECT_NEAR(std::remainder(p->spinner()->rotation() - r0, 2 * M_PI), 15 * M_PI / 180, 1e-9);
  // Every part of the popup is the popup for touches.
  EXPECT_EQ(p->hitTest(Point{0, 0}), p);

  tapAt(240, 400);
  frames(1);
  p->showStartButton();
  ASSERT_TRUE(p->backButton());
  EXPECT_TRUE(findText(p, "START"));
  EXPECT_DOUBLE_EQ(p->rightSide()->alpha(), 0);
  tapAt(240, 400);
  frames(50);  // 1 s: the spinner has shrunk and faded and is gone
  EXPECT_FALSE(p->spinner());
  tapOn(p->backButton());
  EXPECT_EQ(closed, 0) << "taps do nothing before touchActive";
  EXPECT_FALSE(p->isTouchActive());

  // Icon: from alpha 0 and half size, after 1.1 s, to full over 1 s.
  frames(55);  // 2.1 s
  EXPECT_NEAR(p->icon()->alpha(), 1, 1e-6);
  EXPECT_NEAR(p->icon()->scale(), 2, 1e-6);
  // START: in over 1 s after 1 s, then between 1 and 0.75, one cycle every 4 s.
  EXPECT_NEAR(p->rightSide()->alpha(), 1, 0.03);
  frames(100);  // 4.1 s: the pulse is at its low point
  EXPECT_NEAR(p->rightSide()->alpha(), 0.75, 0.03);
  frames(100);  // 6.1 s: back up
  EXPECT_NEAR(p->rightSide()->alpha(), 1, 0.03);

  p->touchActive();
  p->changeBkgnAlpha(0.65, 1.5);
  frames(38);  // ~0.75 s
  EXPECT_NEAR(p->bkgn()->alpha(), 1 - 0.35 * 0.76 / 1.5, 0.02);
  // A touch that begins counts only when it ends.
  app->injectTouch(0, TouchPhase::Began, 30, 30);
  EXPECT_EQ(closed, 0);
  app->injectTouch(0, TouchPhase::Ended, 30, 30);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(p->isDisposed());
  EXPECT_EQ(tween::isTweening(p->rightSide()), false) << "the endless pulse ends with the popup";
}

}  // namespace
}  // namespace orv::test
