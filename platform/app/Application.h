#pragma once
// The application: SDL2 window (or the offscreen driver headless), an OpenGL ES 2.0 context, the
// stage, the frame clock and the single-threaded loop at 50 frames per second (5 in the
// background). Each frame: input events, due timers, the frame clock, the tweening library,
// enter-frame, drawing; a frame whose stage has not changed since it was last drawn is not drawn
// again (the window keeps its picture). Activation and deactivation are raised on the application; the back key
// (Escape on desktop) as a KeyboardEvent "keyDown" with code 16777238 on the stage, whose default
// action (none here) can be prevented.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/clock/FrameClock.h"
#include "platform/display/Stage.h"
#include "platform/events/EventDispatcher.h"

namespace orv::platform {

class AssetManager;
class Painter;

struct AppConfig {
  std::string title = "Orrinvale";
  int width = 480, height = 800;  // window size in pixels
  bool headless = false;
  int frames = 0;            // headless: frames to run (0: until quit)
  std::string screenshot;    // headless: PNG written after the last frame
  std::string dataDir;       // store folder ("" : SDL's preference path)
  std::string appDir;        // application folder with assets/ and maps/ (given: the runtime's)
  double density = 1;        // screen density (pixels per point)
  bool manualClock = false;  // tests: time moves only by step()
  bool vsync = false;
};

class Application : public EventDispatcher {
 public:
  static constexpr double FRAME_RATE = 50;
  static constexpr double BACKGROUND_FRAME_RATE = 5;

  // The one application (created by create, gone with destroy).
  static Application* instance();
  static Application& create(const AppConfig& config);
  static void destroy();

  ~Application() override;

  // Opens the window and GL; false (with a diagnostic) when it cannot.
  bool init();
  // Runs the loop until quit (or, headless, the configured frames); returns the exit code.
  int run();
  // Ends the loop after the current frame. The system's quit request (the window closed, SIGINT,
  // SIGTERM) calls it, in a window and headless alike.
  void quit();
  bool quitRequested() const { return quitRequested_; }

  // One frame of exactly `seconds` (tests and headless): events, timers, clocks, enter-frame,
  // and, when `draw` is true, drawing if the stage changed since it was last drawn.
  void step(double seconds, bool draw = true);
  // Draws the stage now (without advancing), changed or not.
  void renderNow();
  // The next frame is drawn even if the stage did not change (the window lost its picture).
  void requestRedraw() { redrawRequested_ = true; }
  // Frames drawn since the start (the ones left out because nothing changed do not count).
  std::uint64_t framesDrawn() const { return framesDrawn_; }
  // RGBA8 rows top-down of what the stage shows now (drawn first when it changed meanwhile).
  std::vector<std::uint8_t> readPixels(int& w, int& h);
  bool saveScreenshot(const std::string& pngPath);

  const AppConfig& config() const { return config_; }
  Stage& stage() { return *stage_; }
  const StagePtr& stagePtr() const { return stage_; }
  // The process's frame clock (FrameClock::main()), advanced by this loop.
  FrameClock& frameClock() { return FrameClock::main(); }
  Painter& painter();

  // The framework's run state: stopped, the clocks and enter-frame do not advance and nothing
  // is drawn; events and timers still run.
  void start();
  void stopFramework();
  bool isStarted() const { return started_; }
  void setFrameRate(double fps);
  double frameRate() const { return frameRate_; }
  void setKeepAwake(bool v);
  bool keepAwake() const { return keepAwake_; }
  void setBackgroundColor(std::uint32_t rgb);

  // Screen metrics in pixels (the stage has the same size) and the density.
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  double screenDensity() const { return config_.density; }
  bool isActive() const { return active_; }

  // Injected input (tests and headless drivers), in stage units (screen pixels).
  void injectTouch(int fingerId, TouchPhase phase, double x, double y);
  void injectBackKey();
  void injectActivation(bool active);
  // Whether a listener prevented the default action of the last back key.
  bool lastBackKeyPrevented() const { return lastBackPrevented_; }

  // Seconds since start on the application's clock.
  double elapsed() const { return elapsedSec_; }

 private:
  explicit Application(const AppConfig& config);
  void pollEvents();
  void handleSdlEvent(const void* sdlEvent);
  void setActive(bool active);
  void runFrame(double seconds, bool draw);
  // True when the picture drawn last may not be the stage's now.
  bool drawingIsStale() const;
  void present();
  // With `announce`, a changed size raises Event::RESIZE on the stage (data: the Point of the new
  // screen size in pixels).
  void updateMetrics(bool announce = false);
  void backKey();
  friend int appEventFilter(void*, void*);

  AppConfig config_;
  StagePtr stage_;
  std::unique_ptr<Painter> painter_;
  struct Gfx;
  std::unique_ptr<Gfx> gfx_;
  bool started_ = true, running_ = false, active_ = true, keepAwake_ = false;
  double frameRate_ = FRAME_RATE, elapsedSec_ = 0;
  int screenW_ = 0, screenH_ = 0;
  bool lastBackPrevented_ = false;
  bool quitRequested_ = false;
  bool redrawRequested_ = false;
  std::uint64_t framesDrawn_ = 0;
};

}  // namespace orv::platform
