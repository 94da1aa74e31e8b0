#include "Orrinvale.h"

#include "Root.h"
#include "consts/EmbeddedAssets.h"
#include "core/Globals.h"
#include "core/LocalStorage.h"
#include "core/SoundController.h"
#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
#include "platform/runtime/Runtime.h"

namespace orv {

using namespace platform;

namespace {

StageInfo stageInfo(const Application& app) {
  StageInfo s;
  s.fullScreenWidth = static_cast<unsigned>(app.screenWidth());
  s.fullScreenHeight = static_cast<unsigned>(app.screenHeight());
  // 160 points per inch at density 1, as mobile runtimes count.
  s.capabilities = "&DP=" + std::to_string(num::toInt32(app.screenDensity() * 160));
#if defined(__ANDROID__)
  s.version = "AND";
  s.manufacturer = "Android";
#elif defined(__APPLE__) && defined(ORV_TARGET_IOS)
  s.version = "IOS";
  s.manufacturer = "iOS";
#else
  s.version = "DESKTOP";
  s.manufacturer = "desktop";
#endif
  return s;
}

}  // namespace

Orrinvale::Orrinvale(Application& app, const std::string& analyticsPropertyId)
    : app_(app), analytics_(analyticsPropertyId) {
  app_.setFrameRate(Application::FRAME_RATE);
  app_.setBackgroundColor(BACKGROUND_COLOR);
  // Quality, alignment and scale mode of a native stage have no equivalent here: the stage is
  // the whole window, top-left, unscaled.
  Globals::init(stageInfo(app_), ASSET_SCALE_FACTOR);
  LocalStorage::init();

  assets_ = std::make_unique<AssetManager>(ASSET_SCALE_FACTOR);
  const std::string appDir = Runtime::applicationDirectory();
  assets_->enqueue(Runtime::resolve(appDir, "assets/sounds"));
  assets_->enqueue(
      Runtime::resolve(appDir, "assets/menu/" + std::to_string(static_cast<int>(ASSET_SCALE_FACTOR)) + "x"));

  analytics_.trackPageview("/Orrinvale");
  analytics_.trackEvent("general", "appRunning");

  // The splash is drawn for the asset scale factor 2 over the design area; Root scales it with
  // the fit scale, so it is a texture of one point per pixel.
  TexturePtr splash;
  if (const EmbeddedFile* f = findEmbedded("BackgroundHD"))
    if (auto data = loadTextureDataFromMemory(f->data, f->size, 1)) splash = Texture::fromData(data);
  if (!splash) platform::logWarning("Orrinvale : launch - no splash picture");

  root_ = make<Root>();
  app_.stage().addChild(root_);
  root_->start(splash, assets_.get());
  // A resized window is fitted again, as at start-up.
  resizeListener_ = app_.stage().addEventListener(Event::RESIZE, [this](Event&) {
    Globals::init(stageInfo(app_), ASSET_SCALE_FACTOR);
    if (root_) root_->fit();
  });
  app_.start();
}

Orrinvale::~Orrinvale() {
  app_.stage().removeEventListener(Event::RESIZE, resizeListener_);
  if (root_) root_->removeFromParent(true);
  root_.reset();
  SoundController::shutdown();
  if (Root::assets() == assets_.get()) Root::setAssets(nullptr);
}

}  // namespace orv
