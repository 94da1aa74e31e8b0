/*
 * Keeps one map from font name to shared font pointer, which text layout queries by name;
 * registering a null font removes the name.
 */
#include "platform/display/FontRegistry.h"

#include <map>

namespace orv::platform {

namespace {
std::map<std::string, BitmapFontPtr>& fonts() {
  // Built on the first call, so registration works even during static initialization.
  static std::map<std::string, BitmapFontPtr> m;
  return m;
}
}  // namespace

void FontRegistry::registerFont(const std::string& name, BitmapFontPtr font) {
  if (font)
    fonts()[name] = std::move(font);
  else
    fonts().erase(name);
}

void FontRegistry::unregisterFont(const std::string& name) { fonts().erase(name); }

BitmapFontPtr FontRegistry::get(const std::string& name) {
  auto it = fonts().find(name);
  return it == fonts().end() ? nullptr : it->second;
}

}  // namespace orv::platform
