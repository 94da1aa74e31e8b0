#include "platform/app/Application.h"

#include <SDL.h>
#include <SDL_opengles2.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <utility>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/app/Screenshot.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/PictureHeader.h"
#include "platform/clock/Timers.h"
#include "platform/core/Log.h"
#include "platform/core/RunContext.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/render/GLBackend.h"
#include "platform/render/Painter.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweens.h"

namespace orv::platform {

int appEventFilter(void* userdata, void* ev);

namespace {

// The run's application: it goes when the run ends.
struct RunApplication {
  ApplicationPtr app;
  ~RunApplication() {
    ApplicationPtr old = std::move(app);
    old.reset();
  }
};

ApplicationPtr& theApp() { return RunContext::current().part<RunApplication>(RunPart::Application).app; }

constexpr double HEADLESS_STEP = 0.02;  // one frame at 50 fps

// The software GL driver starts one rasteriser thread per core: on a shared or large machine
// that is many threads for a small window. Keep a few unless the user chose.
constexpr unsigned SOFTWARE_RASTER_THREADS = 4;

void limitSoftwareRasterThreads() {
  if (std::getenv("LP_NUM_THREADS")) return;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::string n = std::to_string(std::min(cores, SOFTWARE_RASTER_THREADS));
  setenv("LP_NUM_THREADS", n.c_str(), 0);
}

int SDLCALL sdlEventFilter(void* userdata, SDL_Event* e) { return appEventFilter(userdata, e); }

#if defined(__SANITIZE_ADDRESS__)
#define ORV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_ASAN 1
#endif
#endif

// Under the leak checker: the GL stack keeps a few allocations for the life of the process, and
// SDL unloads it before the check at exit, so those leaks name no module and no suppression can
// match them. Loaded once more here and never unloaded, the modules stay known by name.
void keepGlModulesLoaded() {
#ifdef ORV_ASAN
  static bool done = false;
  if (done) return;
  done = true;
  for (const char* lib :
       {"libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2", "libglapi.so.0",
        "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
    dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
#endif
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct Application::Gfx {
  bool sdlInited = false;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<GLBackend> backend;
  SDL_threadID thread = 0;
  bool frameDrawn = false;   // the back buffer holds the last frame (headless: never swapped)
  bool unpresented = false;  // a frame drawn and not handed to the window yet
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;

  int fingerIdFor(SDL_TouchID t, SDL_FingerID f, bool create) {
    auto key = std::make_pair(t, f);
    auto it = fingers.find(key);
    if (it != fingers.end()) return it->second;
    if (!create) return -1;
    int id = 0;  // the smallest free id: fingers stay small numbers
    for (bool used = true; used; ++id) {
      used = false;
      for (auto& kv : fingers)
        if (kv.second == id) {
          used = true;
          break;
        }
      if (!used) break;
    }
    fingers[key] = id;
    return id;
  }
};

Application* Application::instance() { return theApp().get(); }

Application& Application::create(const AppConfig& config) {
  destroy();
  struct Enabler : Application {
    explicit Enabler(const AppConfig& c) : Application(c) {}
  };
  theApp() = std::make_shared<Enabler>(config);
  return *theApp();
}

void Application::destroy() {
  auto& app = theApp();
  if (!app) return;
  ApplicationPtr old = std::move(app);
  old.reset();
}

Application::Application(const AppConfig& config) : config_(config), gfx_(std::make_unique<Gfx>()) {
  // --assets names the application folder for everything that reads from it.
  if (!config_.appDir.empty()) Runtime::setApplicationDirectory(config_.appDir);
  if (!(config_.density > 0) || !std::isfinite(config_.density)) config_.density = 1;
  if (config_.headless) config_.manualClock = true;
  config_.width = std::max(1, config_.width);
  config_.height = std::max(1, config_.height);
  screenW_ = config_.width;
  screenH_ = config_.height;
  // The stage is as large as the screen in pixels: the game's fit scale is computed from pixels,
  // so a stage in points would show part of the design area, enlarged, on a dense screen.
  stage_ = make<Stage>(config_.width, config_.height);
  painter_ = std::make_unique<Painter>(nullptr);
  // Time starts at zero for every application.
  Timers::instance().reset();
  FrameClock::main().purge();
}

Application::~Application() {
  Timers::instance().reset();
  FrameClock::main().purge();
  if (gfx_->sdlInited) SDL_SetEventFilter(nullptr, nullptr);
  painter_.reset();
  Runtime::setCollector({});
  if (gfx_->context) {
    SDL_GL_MakeCurrent(gfx_->window, gfx_->context);
    gfx_->backend.reset();
    SDL_GL_DeleteContext(gfx_->context);
  }
  if (gfx_->window) SDL_DestroyWindow(gfx_->window);
  if (gfx_->sdlInited) SDL_Quit();
}

bool Application::init() {
  if (gfx_->backend) return true;
  limitSoftwareRasterThreads();
#if defined(__GLIBC__)
  // A fixed threshold: large blocks (decoded pictures, the splash) then always go back to the
  // system when freed, instead of the threshold growing past them and the heap keeping them.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  keepGlModulesLoaded();
  if (config_.headless) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (!std::getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  }
  // Touch is the only input: the desktop mouse arrives as finger events, real fingers do not
  // also arrive as mouse events, and mouse events are ignored.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    logError("Application: SDL does not start: %s", SDL_GetError());
    return false;
  }
  gfx_->sdlInited = true;
  gfx_->thread = SDL_ThreadID();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  gfx_->window = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config_.width,
                                  config_.height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!gfx_->window) {
    logError("Application: no window: %s", SDL_GetError());
    return false;
  }
  gfx_->context = SDL_GL_CreateContext(gfx_->window);
  if (!gfx_->context) {
    logError("Application: no OpenGL ES 2.0 context: %s", SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(gfx_->window, gfx_->context);
  SDL_GL_SetSwapInterval(config_.vsync ? 1 : 0);
  gfx_->backend = std::make_unique<GLBackend>();
  if (!gfx_->backend->ok()) {
    logError("Application: the GL shaders do not build");
    gfx_->backend.reset();
    return false;
  }
  painter_ = std::make_unique<Painter>(gfx_->backend.get());
  // Between frames: pictures let go of and pictures the last frame did not draw leave the GPU,
  // and their memory goes now.
  Runtime::setCollector([this] {
    if (gfx_->backend) gfx_->backend->collectBetweenFrames();
  });
  // Pictures larger than a texture may be are refused before they are decoded.
  GLint maxTexture = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  if (maxTexture > 0) setMaxPictureSide(maxTexture);
  updateMetrics();
  SDL_SetEventFilter(sdlEventFilter, this);
  if (keepAwake_) SDL_DisableScreenSaver();
  return true;
}

void Application::updateMetrics(bool announce) {
  if (!gfx_->window) return;
  int pw = 0, ph = 0;
  SDL_GL_GetDrawableSize(gfx_->window, &pw, &ph);
  const int oldW = screenW_, oldH = screenH_;
  if (pw > 0 && ph > 0) {
    screenW_ = pw;
    screenH_ = ph;
  }
  stage_->setStageSize(screenW_, screenH_);
  // Layouts fitted to the old size listen for this to fit again.
  if (announce && (screenW_ != oldW || screenH_ != oldH)) {
    StagePtr stage = stage_;
    stage->dispatchEventWith(Event::RESIZE, false, Point(screenW_, screenH_));
  }
}

Painter& Application::painter() { return *painter_; }

// Runs inside SDL_PushEvent. Mobile systems need their life-cycle answer before the push
// returns; on another thread the event goes on to the queue and the game thread handles it.
int appEventFilter(void* userdata, void* ev) {
  auto* app = static_cast<Application*>(userdata);
  auto* e = static_cast<SDL_Event*>(ev);
  if (e->type != SDL_APP_WILLENTERBACKGROUND && e->type != SDL_APP_DIDENTERFOREGROUND) return 1;
  if (!app || SDL_ThreadID() != app->gfx_->thread) return 1;
  app->setActive(e->type == SDL_APP_DIDENTERFOREGROUND);
  return 0;
}

void Application::pollEvents() {
  if (!gfx_->sdlInited) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleSdlEvent(&e);
}

void Application::handleSdlEvent(const void* ev) {
  const auto& e = *static_cast<const SDL_Event*>(ev);
  switch (e.type) {
    case SDL_QUIT:
      quit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      setActive(false);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      setActive(true);
      break;
    case SDL_WINDOWEVENT:
      // Focus changes are not deactivation; only hiding the window is.
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
        setActive(false);
      else if (e.window.event == SDL_WINDOWEVENT_RESTORED)
        setActive(true);
      else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        updateMetrics(true);
      // The system may have dropped the window's picture.
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
          e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        requestRedraw();
      break;
    case SDL_KEYDOWN:
      if (!e.key.repeat && (e.key.keysym.sym == SDLK_AC_BACK || e.key.keysym.sym == SDLK_ESCAPE)) backKey();
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int id = gfx_->fingerIdFor(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;  // a move or release of a finger we never saw go down
      double x = e.tfinger.x * stage_->stageWidth(), y = e.tfinger.y * stage_->stageHeight();
      TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
      if (phase == TouchPhase::Ended) gfx_->fingers.erase({e.tfinger.touchId, e.tfinger.fingerId});
      injectTouch(id, phase, x, y);
      break;
    }
    default:
      break;  // mouse events: the mouse arrives as fingers
  }
}

void Application::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  dispatchEventWith(active ? Event::ACTIVATE : Event::DEACTIVATE);
}

void Application::backKey() {
  KeyboardEvent ev(Event::KEY_DOWN, KeyboardEvent::BACK);
  StagePtr stage = stage_;
  stage->dispatchEvent(ev);
  lastBackPrevented_ = ev.isDefaultPrevented();
  // The default action would leave the application; on desktop and with the back button
  // trapped there is none to run.
}

void Application::injectTouch(int fingerId, TouchPhase phase, double x, double y) {
  StagePtr stage = stage_;
  switch (phase) {
    case TouchPhase::Began:
      stage->touchBegan(fingerId, x, y, elapsedSec_);
      break;
    case TouchPhase::Moved:
      stage->touchMoved(fingerId, x, y, elapsedSec_);
      break;
    case TouchPhase::Ended:
      stage->touchEnded(fingerId, x, y, elapsedSec_);
      break;
    default:
      break;
  }
}

void Application::injectBackKey() { backKey(); }
void Application::injectActivation(bool active) { setActive(active); }

void Application::start() { started_ = true; }
void Application::stopFramework() { started_ = false; }

void Application::setFrameRate(double fps) {
  if (std::isfinite(fps) && fps > 0) frameRate_ = std::min(fps, 1000.0);
}

void Application::setKeepAwake(bool v) {
  keepAwake_ = v;
  if (!gfx_->sdlInited) return;
  if (v)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

void Application::setBackgroundColor(std::uint32_t rgb) { stage_->setColor(rgb); }

void Application::quit() {
  running_ = false;
  quitRequested_ = true;
}

void Application::step(double seconds, bool draw) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  elapsedSec_ += seconds;
  runFrame(seconds, draw);
}

void Application::runFrame(double seconds, bool draw) {
  // Hold ourselves: a handler may destroy the application's last outside reference.
  ApplicationPtr self = theApp();
  pollEvents();
  Timers::instance().advanceTo(elapsedSec_ * 1000.0);
  if (!started_) return;
  FrameClock::main().advanceTime(seconds);
  tween::advanceAll(seconds);
  StagePtr stage = stage_;
  stage->advanceTime(seconds);
  if (draw) {
    // Nothing changed: the window keeps the picture it has, and the frame costs no drawing.
    if (drawingIsStale()) renderNow();
    if (gfx_->unpresented) present();
  }
}

bool Application::drawingIsStale() const { return redrawRequested_ || framesDrawn_ == 0 || stage_->requiresRedraw(); }

void Application::renderNow() {
  StagePtr stage = stage_;
  // Headless, the frame before was only flushed: it is drawn by now, or waited for, so that the
  // software driver has at most one frame queued (it holds each queued frame's memory) while it
  // still draws one frame as the program works out the next.
  if (config_.headless && gfx_->backend) glFinish();
  // Changes made from here on, also while drawing, are drawn by the next frame.
  stage->beginDraw();
  redrawRequested_ = false;
  painter_->renderFrame(*stage, stage->color(), stage->stageWidth(), stage->stageHeight(), screenW_, screenH_);
  gfx_->frameDrawn = true;
  gfx_->unpresented = true;
  ++framesDrawn_;
}

void Application::present() {
  gfx_->unpresented = false;
  // Headless nobody looks at the window: keep the frame in the back buffer for read-back, but
  // hand the frame's work to the driver, which would otherwise queue frame after frame (a
  // software driver holds every queued frame's memory until something flushes).
  if (config_.headless && gfx_->backend) glFlush();
  if (config_.headless || !gfx_->window) return;
  SDL_GL_SwapWindow(gfx_->window);
  gfx_->frameDrawn = false;
}

std::vector<std::uint8_t> Application::readPixels(int& w, int& h) {
  w = h = 0;
  if (!gfx_->backend) return {};
  // After a swap the back buffer is undefined: draw the (unchanged) stage again; and draw one
  // that changed since its last frame (frames not drawn, or changes after the last one).
  if (!gfx_->frameDrawn || drawingIsStale()) renderNow();
  return gfx_->backend->readPixels(w, h);
}

bool Application::saveScreenshot(const std::string& pngPath) {
  int w = 0, h = 0;
  auto px = readPixels(w, h);
  return Screenshot::savePng(pngPath, px, w, h);
}

int Application::run() {
  if (!gfx_->backend && !init()) return 1;
  running_ = !quitRequested_;
  if (config_.headless) {
    for (int i = 0; running_ && (config_.frames == 0 || i < config_.frames); ++i) {
      step(HEADLESS_STEP);
      if (config_.frames == 0) SDL_Delay(static_cast<Uint32>(HEADLESS_STEP * 1000));
    }
    running_ = false;
    if (!config_.screenshot.empty() && !saveScreenshot(config_.screenshot)) return 1;
    return 0;
  }
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  auto nowSec = [freq] { return static_cast<double>(SDL_GetPerformanceCounter()) / freq; };
  double last = nowSec();
  double next = last;
  while (running_) {
    double period = 1.0 / frameRate_;
    double now = nowSec();
    double dt = now - last;
    last = now;
    // A stall (debugger, system sleep) must not become one huge step.
    dt = std::clamp(dt, 0.0, std::max(0.25, 1.5 * period));
    if (config_.manualClock) dt = period;
    step(dt);
    next += period;
    double remaining = next - nowSec();
    if (remaining > 0) {
      SDL_Delay(static_cast<Uint32>(remaining * 1000.0));
    } else if (remaining < -period) {
      next = nowSec();  // too far behind: start counting again instead of racing to catch up
    }
  }
  return 0;
}

}  // namespace orv::platform
