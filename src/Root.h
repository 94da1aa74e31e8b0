#pragma once
// The framework's root object: keeps the shared asset manager and shows one scene at a time.
#include <memory>

#include "platform/assets/AssetManager.h"
#include "platform/display/Sprite.h"

namespace orv {

class Root : public platform::Sprite {
 public:
  // The shared asset manager (asset scale factor 2); set once by start.
  static platform::AssetManager* assets();
  static void setAssets(platform::AssetManager* a);

 private:
  static platform::AssetManager* sAssets;
};

}  // namespace orv
