#pragma once
// A parsed character file: the skeleton and the atlas its images come from (FORMAT.md).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/armature/ArmatureData.h"
#include "platform/display/Texture.h"

namespace orv::platform {

struct CharacterFile {
  SkeletonDataPtr skeleton;
  TextureAtlasPtr atlas;  // nullptr when parsed without the picture

  // nullptr with `error` set when the archive, the skeleton or the atlas is broken.
  static CharacterFilePtr parse(const void* bytes, std::size_t size, std::string* error, bool decodePicture = true);
};

}  // namespace orv::platform
