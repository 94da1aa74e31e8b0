#pragma once
// The table of the particle effects built into the program: each effect id a level file may
// name maps to one of the twelve embedded effect archives.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class EmbededParticlesAssets {
 public:
  // One built-in effect archive, known by its resource name.
  struct Archive {
    const char* resource;
    // A fresh copy of the archive's bytes (empty when the program was built without it).
    std::vector<std::uint8_t> instantiate() const;
    // The embedded bytes themselves; nullptr when missing.
    const std::uint8_t* data() const;
    std::size_t size() const;
  };

  static const Archive Fire, Snow, SnowfallTop, SnowfallMid, SnowfallBot, Leaves, Fishes, Crystals, ColdClouds,
      ColdCloudsNight, ColdSnow, ColdSnowNight, DesertClouds, DesertDust, MenuParticles;

  // Fills the table; called once by the shell's set-up (again is harmless).
  static void init();
  // The archive registered under exactly `id` (ids are lower case); nullptr for any other text.
  static const Archive* getParticlesRef(std::string_view id);

 private:
  static std::map<std::string, const Archive*, std::less<>>& particlesRef_dict();
};

}  // namespace orv
