#pragma once
#include <string>

#include "platform/PlatformFwd.h"

namespace orv::platform {

// Registry of fonts by name, filled by the asset manager.
class FontRegistry {
 public:
  static void registerFont(const std::string& name, BitmapFontPtr font);
  static void unregisterFont(const std::string& name);
  static BitmapFontPtr get(const std::string& name);
};

}  // namespace orv::platform
