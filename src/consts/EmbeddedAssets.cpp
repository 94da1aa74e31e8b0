/*
 * Finds a resource linked into the program by its name, through one fixed table that pairs
 * thirteen names with their bytes and sizes. The particle archives read their data through it.
 */
#include "consts/EmbeddedAssets.h"

#include <array>

namespace orv {

// The match is exact and case-sensitive, and an unknown name gives nullptr, so callers must test
// the result. The pointer leads into the static table: it stays valid for the rest of the run and
// must not be freed.
const EmbeddedFile* findEmbedded(std::string_view name) {
  // Built on first use, after every translation unit's constants are set.
  static const std::array<EmbeddedFile, 13> table{{
      {"blazing_fire", orv_particle_blazing_fire, orv_particle_blazing_fire_size},
      {"snow", orv_particle_snow, orv_particle_snow_size},
      {"gardenParticleLeafs", orv_particle_gardenParticleLeafs, orv_particle_gardenParticleLeafs_size},
      {"gardenParticleFish", orv_particle_gardenParticleFish, orv_particle_gardenParticleFish_size},
      {"darkParticleCrystals", orv_particle_darkParticleCrystals, orv_particle_darkParticleCrystals_size},
      {"coldParticleClouds", orv_particle_coldParticleClouds, orv_particle_coldParticleClouds_size},
      {"coldParticleCloudsNight", orv_particle_coldParticleCloudsNight, orv_particle_coldParticleCloudsNight_size},
      {"coldParticleSnow", orv_particle_coldParticleSnow, orv_particle_coldParticleSnow_size},
      {"coldParticleSnowNight", orv_particle_coldParticleSnowNight, orv_particle_coldParticleSnowNight_size},
      {"desertParticleClouds", orv_particle_desertParticleClouds, orv_particle_desertParticleClouds_size},
      {"desertParticleDust", orv_particle_desertParticleDust, orv_particle_desertParticleDust_size},
      {"menuParticleClouds", orv_particle_menuParticleClouds, orv_particle_menuParticleClouds_size},
      {"BackgroundHD", orv_splash_BackgroundHD, orv_splash_BackgroundHD_size},
  }};
  // A plain scan is enough for thirteen entries; names must stay unique, since the first match
  // wins.
  for (const auto& f : table)
    if (name == f.name) return &f;
  return nullptr;
}

}  // namespace orv
