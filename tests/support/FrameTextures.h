#pragma once
// Textures under the names of an animation's frames (prefix and a numbered suffix, "walkMarker0001"
// ...), so that objects find the frames they look up without the asset pack.
#include <cstdio>
#include <string>

#include "platform/assets/AssetManager.h"

namespace orv::test {

// Frames 1 to n of `prefix`, numbered with `digits` digits; empty textures unless one is given.
inline void addFrames(platform::AssetManager& assets, const std::string& prefix, int n,
                      const platform::TexturePtr& texture = nullptr, int digits = 4) {
  char name[160];
  for (int i = 1; i <= n; ++i) {
    std::snprintf(name, sizeof name, "%s%0*d", prefix.c_str(), digits, i);
    assets.addTexture(name, texture ? texture : platform::Texture::empty());
  }
}

}  // namespace orv::test
