// The application's loop, life cycle, back key, SDL input and the headless driver.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/clock/Timers.h"
#include "platform/display/Quad.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/render/Painter.h"

namespace orv::platform {
namespace {

// Drives the application without real time: a headless configuration is created and initialised,
// frames are advanced by hand with step() or by run(), and the effects are read from listeners,
// counters and pixels. Events pushed into SDL's queue take effect in the next step, while the
// inject calls reach their listeners at once. The order of work inside a frame is checked by
// letting a timer, a clock entry and an enter-frame listener append to one shared log. The tests
// outside the fixture end each application with destroy() before creating another or reading its
// output.
struct Recorder : Animatable {
  std::vector<std::string>* log;
  explicit Recorder(std::vector<std::string>* l) : log(l) {}
  void advanceTime(double) override { log->push_back("clock"); }
};

// GoogleTest builds a new fixture object for each test, so the log starts empty and SetUp asks for
// an application with a 200×100 stage each time.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppConfig cfg;
    cfg.headless = true;
    cfg.width = 200;
    cfg.height = 100;
    app = &Application::create(cfg);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use app without
    // checking it again.
    ASSERT_TRUE(app->init());
  }
  // SDL returns 1 only for an event that was queued, so this helper does not suit events that a
  // filter drops.
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  Application* app = nullptr;
  std::vector<std::string> log;
};

TEST_F(ApplicationTest, FrameOrderAndOneClock) {
  auto rec = std::make_shared<Recorder>(&log);
  app->frameClock().add(rec);
  app->stage().addEventListener(Event::ENTER_FRAME, [&](Event& e) {
    // The frame's seconds travel as the event's data. Without a double there, "enter ?" fails the
    // comparison instead of a null being read. For 0.02, to_string gives "0.020000" and the first
    // four characters are kept.
    const double* dt = e.dataAs<double>();
    log.push_back(dt ? "enter " + std::to_string(*dt).substr(0, 4) : "enter ?");
  });
  // Timers count milliseconds and step() takes seconds: 0.02 s is exactly 20 ms, so the timer is
  // due in this very step.
  setTimeout([&] { log.push_back("timer"); }, 20);
  app->step(0.02);
  EXPECT_EQ(log, (std::vector<std::string>{"timer", "clock", "enter 0.02"}));
  EXPECT_DOUBLE_EQ(app->elapsed(), 0.02);
  EXPECT_DOUBLE_EQ(getTimer(), 20);
  // A manual clock does not move by itself.
  SDL_Delay(30);
  // A zero step after 30 ms of real waiting: if the clock followed the wall clock, getTimer()
  // would now be past 20.
  app->step(0);
  EXPECT_DOUBLE_EQ(getTimer(), 20);
}

TEST_F(ApplicationTest, StoppedFrameworkRunsTimersButNotClocksOrEnterFrame) {
  auto rec = std::make_shared<Recorder>(&log);
  app->frameClock().add(rec);
  app->stage().addEventListener(Event::ENTER_FRAME, [&](Event&) { log.push_back("enter"); });
  setTimeout([&] { log.push_back("timer"); }, 10);
  app->stopFramework();
  app->step(0.02);
  EXPECT_EQ(log, (std::vector<std::string>{"timer"}));
  app->start();
  // The timeout fired during the stopped step and runs once, so this step adds only the clock and
  // the enter-frame entries.
  app->step(0.02);
  EXPECT_EQ(log, (std::vector<std::string>{"timer", "clock", "enter"}));
}

TEST_F(ApplicationTest, BackKeyIsAKeyDownOnTheStageWhoseDefaultCanBePrevented) {
  unsigned code = 0;
  // Captured by reference, so changing it later switches the same listener from preventing to
  // allowing.
  bool prevent = true;
  app->stage().addEventListener(Event::KEY_DOWN, [&](Event& e) {
    if (auto* k = dynamic_cast<KeyboardEvent*>(&e)) code = k->keyCode();
    if (prevent) e.preventDefault();
  });
  app->injectBackKey();
  EXPECT_EQ(code, 16777238u);
  EXPECT_TRUE(app->lastBackKeyPrevented());
  prevent = false;
  // The result must follow the latest key press: a flag left over from the first would still say
  // prevented.
  app->injectBackKey();
  EXPECT_FALSE(app->lastBackKeyPrevented());

  // Through SDL: Escape and the device's back key; other keys and repeats are left alone.
  int count = 0;
  // Four key events are queued below, and two should count: Escape and the back key, but neither
  // the letter nor the repeat.
  app->stage().addEventListener(Event::KEY_DOWN, [&](Event&) { ++count; });
  for (SDL_Keycode sym : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_a}) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    push(e);
  }
  SDL_Event rep{};
  rep.type = SDL_KEYDOWN;
  rep.key.keysym.sym = SDLK_ESCAPE;
  rep.key.repeat = 1;
  push(rep);
  app->step(0.02);
  EXPECT_EQ(count, 2);
}

TEST_F(ApplicationTest, ActivationEventsFromInjectionSdlLifeCycleAndMinimise) {
  app->addEventListener(Event::ACTIVATE, [&](Event&) { log.push_back("activate"); });
  app->addEventListener(Event::DEACTIVATE, [&](Event&) { log.push_back("deactivate"); });
  app->injectActivation(false);
  app->injectActivation(false);  // no second deactivation
  EXPECT_FALSE(app->isActive());
  app->injectActivation(true);
  EXPECT_EQ(log, (std::vector<std::string>{"deactivate", "activate"}));

  log.clear();
  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  // Pushed directly because SDL returns 0 for a filtered event, which push() would report as a
  // failure. No step runs before the check, so the log can only have been filled inside this call.
  SDL_PushEvent(&bg);  // the event filter answers inside the push (and drops the event)
  EXPECT_EQ(log, (std::vector<std::string>{"deactivate"}));
  SDL_Event fg{};
  fg.type = SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&fg);
  EXPECT_EQ(log, (std::vector<std::string>{"deactivate", "activate"}));

  log.clear();
  // Were focus to count, the four events would log two pairs; minimise and restore alone give one.
  for (Uint8 we : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_MINIMIZED,
                   SDL_WINDOWEVENT_RESTORED}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = we;
    push(e);
  }
  app->step(0.02);
  EXPECT_EQ(log, (std::vector<std::string>{"deactivate", "activate"}));  // focus is not activation
}

TEST_F(ApplicationTest, FingerEventsBecomeTouchesAtStagePointsAndMouseIsIgnored) {
  // The quad covers x 100 to 120 and y 50 to 70 on the stage.
  auto target = make<Quad>(20, 20, 0xFF0000);
  target->setPosition(100, 50);
  app->stage().addChild(target);
  std::vector<std::pair<TouchPhase, Point>> seen;
  target->addEventListener(Event::TOUCH, [&](Event& e) {
    auto* te = dynamic_cast<TouchEvent*>(&e);
    if (!te) return;
    if (auto t = te->getTouch(target.get())) seen.push_back({t->phase, {t->globalX, t->globalY}});
  });
  // SDL gives finger positions as fractions of the window, so 0.55 of 200 is 110. The fixed ids
  // make all the calls one finger.
  auto finger = [&](Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 77;
    e.tfinger.x = x;
    e.tfinger.y = y;
    push(e);
  };
  finger(SDL_FINGERDOWN, 0.55f, 0.6f);   // (110, 60) in a 200×100 stage
  finger(SDL_FINGERMOTION, 0.6f, 0.7f);  // still reported to the target of the begin
  // This is (180, 90), outside the quad, and the end must still reach the target that took the
  // begin.
  finger(SDL_FINGERUP, 0.9f, 0.9f);
  finger(SDL_FINGERMOTION, 0.55f, 0.6f);  // a finger that is not down is ignored
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.x = 110;
  click.button.y = 60;
  push(click);
  app->step(0.02);
  // Four finger events and a click on the quad leave three records. The check is fatal because the
  // entries are indexed next.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, TouchPhase::Began);
  // The fractions are floats, so the products are only close to whole points.
  EXPECT_NEAR(seen[0].second.x, 110, 1e-3);
  EXPECT_NEAR(seen[0].second.y, 60, 1e-3);
  EXPECT_EQ(seen[1].first, TouchPhase::Moved);
  EXPECT_NEAR(seen[1].second.x, 120, 1e-3);
  EXPECT_EQ(seen[2].first, TouchPhase::Ended);
  EXPECT_EQ(app->stage().numActiveTouches(), 0);

  // Injected touches, two fingers at once.
  seen.clear();
  // Injected touches take stage points, not fractions, and need no step. Both points lie on the
  // quad, so two begins and two ends make four records.
  app->injectTouch(0, TouchPhase::Began, 105, 55);
  app->injectTouch(1, TouchPhase::Began, 115, 65);
  app->injectTouch(0, TouchPhase::Ended, 105, 55);
  app->injectTouch(1, TouchPhase::Ended, 115, 65);
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(ApplicationTest, FrameRateAndStageMetrics) {
  EXPECT_DOUBLE_EQ(app->frameRate(), 50);
  app->setFrameRate(Application::BACKGROUND_FRAME_RATE);
  EXPECT_DOUBLE_EQ(app->frameRate(), 5);
  app->setFrameRate(0);  // ignored: a rate of 0 would divide by zero
  // NaN compares false with every number, so a plain "not above zero" test written as rate <= 0
  // would let it through.
  app->setFrameRate(std::nan(""));
  EXPECT_DOUBLE_EQ(app->frameRate(), 5);
  EXPECT_EQ(app->screenWidth(), 200);
  EXPECT_EQ(app->screenHeight(), 100);
  EXPECT_DOUBLE_EQ(app->stage().stageWidth(), 200);
  EXPECT_DOUBLE_EQ(app->stage().stageHeight(), 100);
}

TEST(ApplicationHeadless, RunDrawsTheFramesAndWritesTheScreenshot) {
  const std::string path = ::testing::TempDir() + "headless_shot.png";
  // Removes a picture left by an earlier run, so that loading it later proves this run wrote it.
  std::remove(path.c_str());
  AppConfig cfg;
  cfg.headless = true;
  cfg.width = 64;
  cfg.height = 48;
  cfg.frames = 5;
  cfg.screenshot = path;
  Application& app = Application::create(cfg);
  ASSERT_TRUE(app.init());
  app.setBackgroundColor(0x221318);
  int frames = 0;
  app.stage().addEventListener(Event::ENTER_FRAME, [&](Event&) { ++frames; });
  auto q = make<Quad>(10, 10, 0x00FF00);
  app.stage().addChild(q);
  EXPECT_EQ(app.run(), 0);
  EXPECT_EQ(frames, 5);
  // Five frames at 50 per second are 5 × 0.02 = 0.1 s, however long the run really took.
  EXPECT_NEAR(app.elapsed(), 0.1, 1e-9);
  Application::destroy();

  SDL_Surface* s = IMG_Load(path.c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  // RGBA32 fixes the byte order as red, green, blue, alpha on any machine, so index 1 below is
  // green.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 64);
  EXPECT_EQ(rgba->h, 48);
  // Rows are pitch bytes apart, which may be more than width × 4.
  auto at = [&](int x, int y) { return static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4; };
  // (5, 5) lies in the green 10×10 quad, and (40, 30) shows the background.
  EXPECT_NEAR(at(5, 5)[1], 255, 3);
  EXPECT_NEAR(at(40, 30)[0], 0x22, 3);
  EXPECT_NEAR(at(40, 30)[2], 0x18, 3);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);
}

TEST_F(ApplicationTest, ResizedWindowUpdatesTheMetricsAndRaisesResizeOnce) {
  std::vector<Point> sizes;
  app->stage().addEventListener(Event::RESIZE, [&](Event& e) {
    const Point* p = e.dataAs<Point>();
    // A missing size is recorded as (-1, -1), so it fails the checks below rather than being read
    // through null.
    sizes.push_back(p ? *p : Point(-1, -1));
  });
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 300, 150);
  app->step(0.02);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_DOUBLE_EQ(sizes[0].x, 300);
  EXPECT_DOUBLE_EQ(sizes[0].y, 150);
  EXPECT_EQ(app->screenWidth(), 300);
  EXPECT_DOUBLE_EQ(app->stage().stageHeight(), 150);
  // The same size again is no resize.
  SDL_SetWindowSize(window, 300, 150);
  app->step(0.02);
  EXPECT_EQ(sizes.size(), 1u);
}

// An unchanged stage is not drawn again, yet a screenshot always shows what the stage shows now.
TEST_F(ApplicationTest, FramesAreDrawnOnlyWhenTheStageChangedAndShotsShowItsPictureNow) {
  // The quad fills the stage, so the first pixel alone tells its colour.
  auto quad = make<Quad>(200, 100, 0xFF0000);
  app->stage().addChild(quad);
  auto red = [&] {
    int w = 0, h = 0;
    auto px = app->readPixels(w, h);
    // An empty read gives -1, which no colour byte can equal.
    return px.size() >= 4 ? static_cast<int>(px[0]) : -1;
  };
  app->step(0.02);
  // Later counts are relative to this one, so the test does not depend on how many draws the start
  // took.
  const auto first = app->framesDrawn();
  EXPECT_GE(first, 1u);
  for (int i = 0; i < 5; ++i) app->step(0.02);
  EXPECT_EQ(app->framesDrawn(), first);
  EXPECT_EQ(red(), 255);
  EXPECT_EQ(app->framesDrawn(), first);  // the picture held is the stage's: not drawn for the shot

  quad->setColor(0x00FF00);
  app->step(0.02);
  EXPECT_EQ(app->framesDrawn(), first + 1);
  app->step(0.02);
  EXPECT_EQ(app->framesDrawn(), first + 1);

  // Changed in frames that were not drawn: the shot draws it.
  quad->setColor(0xFF0000);
  // The false leaves this frame undrawn. The picture held is still green, with red at 0, so
  // reading 255 shows that readPixels() drew first, which adds the one draw counted below.
  app->step(0.02, false);
  EXPECT_EQ(red(), 255);
  EXPECT_EQ(app->framesDrawn(), first + 2);

  // Asked for, the same picture is drawn again; and a resize is drawn.
  app->requestRedraw();
  app->step(0.02);
  EXPECT_EQ(app->framesDrawn(), first + 3);
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 300, 150);
  app->step(0.02);
  EXPECT_EQ(app->framesDrawn(), first + 4);
  app->setBackgroundColor(0x0000FF);
  app->step(0.02);
  EXPECT_EQ(app->framesDrawn(), first + 5);
}

// SIGINT and SIGTERM are quit requests: the loop ends cleanly after the frame, headless too.
TEST(ApplicationHeadless, SignalsEndTheLoop) {
  for (int sig : {SIGINT, SIGTERM}) {
    AppConfig cfg;
    cfg.headless = true;
    cfg.width = 32;
    cfg.height = 32;
    // Far more frames than the test could wait for: the loop ending after a few shows that the
    // signal stopped it.
    cfg.frames = 1000000;
    Application& app = Application::create(cfg);
    ASSERT_TRUE(app.init());
    int frames = 0;
    app.stage().addEventListener(Event::ENTER_FRAME, [&](Event&) {
      if (++frames == 3) std::raise(sig);
    });
    EXPECT_EQ(app.run(), 0) << sig;
    EXPECT_TRUE(app.quitRequested()) << sig;
    EXPECT_LE(frames, 5) << sig;  // the request arrives with the next frame's events
    Application::destroy();
  }
  // A loop driven frame by frame sees the request as well.
  AppConfig cfg;
  cfg.headless = true;
  Application& app = Application::create(cfg);
  ASSERT_TRUE(app.init());
  app.step(0.02);
  // The signals raised for the earlier applications must not carry over into this one.
  EXPECT_FALSE(app.quitRequested());
  std::raise(SIGTERM);
  app.step(0.02);
  EXPECT_TRUE(app.quitRequested());
  Application::destroy();
}

}  // namespace
}  // namespace orv::platform
