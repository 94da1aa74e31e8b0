/*
 * Unpacks a character archive from memory, parses its skeleton and then builds the atlas from the
 * two entries the skeleton names. Each step needs the one before it, and the first failure ends
 * the parse with its reason.
 */
#include "platform/armature/CharacterFile.h"

#include "platform/assets/AssetManager.h"
#include "platform/core/ZipArchive.h"

namespace orv::platform {

CharacterFilePtr CharacterFile::parse(const void* bytes, std::size_t size, std::string* error, bool decodePicture) {
  auto fail = [&](std::string msg) -> CharacterFilePtr {
    if (error) *error = std::move(msg);
    return nullptr;
  };
  std::string zipError;
  auto zip = ZipArchive::fromMemory(bytes, size, &zipError);
  if (!zip) return fail(zipError);
  auto text = zip->text("skeleton.json");
  if (!text) return fail("skeleton.json missing");
  auto file = std::make_shared<CharacterFile>();
  std::string skError;
  file->skeleton = SkeletonData::parse(*text, &skError);
  if (!file->skeleton) return fail(skError);
  const auto* png = zip->get(file->skeleton->atlasImage);
  auto xml = zip->text(file->skeleton->atlasFrames);
  // Both entries must exist even when the picture is not to be decoded.
  if (!png || !xml) return fail("atlas entries missing");
  if (decodePicture) {
    std::string why;
    auto data = loadTextureDataFromMemory(png->data(), png->size(), file->skeleton->atlasScale, &why);
    if (!data) return fail("atlas picture refused: " + why);
    // The texture takes over the decoded data, so `data` is empty from here on.
    file->atlas = TextureAtlas::fromXml(*xml, Texture::fromData(std::move(data)));
    if (!file->atlas) return fail("atlas frame list does not parse");
  }
  return file;
}

}  // namespace orv::platform
