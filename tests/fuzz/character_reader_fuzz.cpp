// Fuzz target of the character reader. Input starting with "PK" is a whole character file; any
// other input is its skeleton.json, put into an archive with a small fixed atlas so that the
// fuzzer spends its time on the skeleton. Each armature that parses is built, every animation
// played and advanced, and the lot disposed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/armature/Armature.h"
#include "platform/armature/CharacterFile.h"
#include "platform/particles/TestZip.h"

namespace {

using namespace orv::platform;
using orv::platform::testing::Bytes;

const char* kAtlas = R"(<TextureAtlas imagePath="atlas.png">
  <SubTexture name="body" x="0" y="0" width="8" height="8"/>
  <SubTexture name="orb" x="8" y="0" width="8" height="8"/>
</TextureAtlas>)";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Bytes png = testing::makePng(16, 8, 0xFFFFFF);
  Bytes archive;
  if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
    archive.assign(data, data + size);
  } else {
    archive = testing::makeZip(
        {{"skeleton.json", Bytes(data, data + size)}, {"atlas.png", png}, {"atlas.xml", testing::toBytes(kAtlas)}});
  }
  std::string error;
  auto file = CharacterFile::parse(archive.data(), archive.size(), &error);
  if (!file) return 0;
  for (const auto& data : file->skeleton->armatures) {
    auto a = Armature::build(file, data.name);
    if (!a) continue;
    for (const auto& anim : data.animations) {
      a->animation().play(anim.name);
      a->advanceTime(0.1);
      a->advanceTime(1e9);
    }
    a->getBone("staff_energy");
    a->getSlot("orb_energy_bone");
    a->dispose();
  }
  return 0;
}
