#pragma once
// A parsed character file: the skeleton and the atlas its images come from (FORMAT.md).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/armature/ArmatureData.h"
#include "platform/display/Texture.h"

namespace orv::platform {

class TextureAtlas;

struct CharacterFile {
  std::shared_ptr<const SkeletonData> skeleton;
  std::shared_ptr<TextureAtlas> atlas;  // nullptr when parsed without the picture

  // nullptr with `error` set when the archive, the skeleton or the atlas is broken.
  static std::shared_ptr<const CharacterFile> parse(const void* bytes, std::size_t size, std::string* error,
                                                    bool decodePicture = true);
};

using CharacterFilePtr = std::shared_ptr<const CharacterFile>;

}  // namespace orv::platform
