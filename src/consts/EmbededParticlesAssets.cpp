/*
 * Ties the effect ids a level file may name to archives built into the program. An archive holds
 * nothing but a resource name and looks its bytes up through findEmbedded on each call, while a
 * lazily made map leads from id to archive. init() has to run before getParticlesRef, which finds
 * nothing in an unfilled map.
 */
#include "consts/EmbededParticlesAssets.h"

#include "consts/EmbeddedAssets.h"

namespace orv {

const EmbededParticlesAssets::Archive EmbededParticlesAssets::Fire{"blazing_fire"};
const EmbededParticlesAssets::Archive EmbededParticlesAssets::Snow{"snow"};
// The three snowfall entries and Snow are separate objects over the same "snow" bytes, which is
// how fifteen ids share twelve archives. Compare resource names, not addresses, to tell whether
// two effects have the same data.
const EmbededParticlesAssets::Archive EmbededParticlesAssets::SnowfallTop{"snow"};
const EmbededParticlesAssets::Archive EmbededParticlesAssets::SnowfallMid{"snow"};
const EmbededParticlesAssets::Archive EmbededParticlesAssets::SnowfallBot{"snow"};
const EmbededParticlesAssets::Archive EmbededParticlesAssets::Leaves{"gardenParticleLeafs"};
const EmbededParticlesAssets::Archive EmbededParticlesAssets::Fishes{"gardenParticleFish"};
const EmbededParticlesAssets::Archive EmbededParticlesAssets::Crystals{"darkParticleCrystals"};
const EmbededParticlesAssets::Archive EmbededParticlesAssets::ColdClouds{"coldParticleClouds"};
const EmbededParticlesAssets::Archive EmbededParticlesAssets::ColdCloudsNight{"coldParticleCloudsNight"};
const EmbededParticlesAssets::Archive EmbededParticlesAssets::ColdSnow{"coldParticleSnow"};
const EmbededParticlesAssets::Archive EmbededParticlesAssets::ColdSnowNight{"coldParticleSnowNight"};
const EmbededParticlesAssets::Archive EmbededParticlesAssets::DesertClouds{"desertParticleClouds"};
const EmbededParticlesAssets::Archive EmbededParticlesAssets::DesertDust{"desertParticleDust"};
const EmbededParticlesAssets::Archive EmbededParticlesAssets::MenuParticles{"menuParticleClouds"};

const std::uint8_t* EmbededParticlesAssets::Archive::data() const {
  const EmbeddedFile* f = findEmbedded(resource);
  return f ? f->data : nullptr;
}

std::size_t EmbededParticlesAssets::Archive::size() const {
  const EmbeddedFile* f = findEmbedded(resource);
  return f ? f->size : 0;
}

// The copy belongs to the caller, who may change it without touching the embedded bytes. An
// unknown name or null data gives an empty vector.
std::vector<std::uint8_t> EmbededParticlesAssets::Archive::instantiate() const {
  const EmbeddedFile* f = findEmbedded(resource);
  if (!f || !f->data) return {};
  return std::vector<std::uint8_t>(f->data, f->data + f->size);
}

// The map is a function-local static, so it exists whenever it is first asked for. The transparent
// std::less<> lets find() take a string_view without building a std::string.
std::map<std::string, const EmbededParticlesAssets::Archive*, std::less<>>&
EmbededParticlesAssets::particlesRef_dict() {
  static std::map<std::string, const Archive*, std::less<>> dict;
  return dict;
}

// Assigning by key makes a second call write the same pointers again instead of adding entries.
void EmbededParticlesAssets::init() {
  auto& d = particlesRef_dict();
  d["fire"] = &Fire;
  d["snow"] = &Snow;
  d["snowfalltop"] = &SnowfallTop;
  d["snowfallmid"] = &SnowfallMid;
  d["snowfallbot"] = &SnowfallBot;
  d["gardenleaves"] = &Leaves;
  d["gardenfishes"] = &Fishes;
  d["darkcrystals"] = &Crystals;
  d["coldclouds"] = &ColdClouds;
  d["coldcloudsnight"] = &ColdCloudsNight;
  d["coldsnow"] = &ColdSnow;
  d["coldsnownight"] = &ColdSnowNight;
  d["desertclouds"] = &DesertClouds;
  d["desertdust"] = &DesertDust;
  d["menuparticles"] = &MenuParticles;
}

const EmbededParticlesAssets::Archive* EmbededParticlesAssets::getParticlesRef(std::string_view id) {
  auto& d = particlesRef_dict();
  auto it = d.find(id);
  return it == d.end() ? nullptr : it->second;
}

}  // namespace orv
