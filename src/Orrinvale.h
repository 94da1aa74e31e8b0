#pragma once
// The main program's object: prepares the screen metrics, opens the store, queues the start-up
// assets, shows the splash and starts the framework with Root, and records the launch in the
// analytics client.
#include <memory>
#include <string>

#include "GameFwd.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetManager.h"
#include "platform/runtime/Analytics.h"

namespace orv {

class Orrinvale {
 public:
  static constexpr double ASSET_SCALE_FACTOR = 2;
  static constexpr std::uint32_t BACKGROUND_COLOR = 0x221318;

  // The application must be initialised (window and GL). `analyticsPropertyId` empty: the
  // analytics client's own setting (ORV_ANALYTICS_ID or its default).
  explicit Orrinvale(platform::Application& app, const std::string& analyticsPropertyId = "");
  ~Orrinvale();
  Orrinvale(const Orrinvale&) = delete;
  Orrinvale& operator=(const Orrinvale&) = delete;

  const RootPtr& root() const { return root_; }
  platform::AssetManager& assets() { return *assets_; }

 private:
  platform::Application& app_;
  std::unique_ptr<platform::AssetManager> assets_;
  RootPtr root_;
  platform::ListenerId resizeListener_ = 0;
  platform::Analytics analytics_;
};

}  // namespace orv
