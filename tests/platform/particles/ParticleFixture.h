#pragma once
// A small particle archive built in memory: a 16×8 atlas with the frames "dot" and "spark" and
// emitters given as JSON text.
#include <string>
#include <vector>

#include "TestZip.h"

namespace orv::platform::testing {

inline const char* kAtlasXml =
    R"(<TextureAtlas imagePath="atlas.png">
  <SubTexture name="dot" x="0" y="0" width="8" height="8"/>
  <SubTexture name="spark" x="8" y="0" width="8" height="4"/>
</TextureAtlas>)";

inline Bytes particleArchive(const std::vector<std::string>& emitterJson, const std::string& stateJson = "") {
  std::string list;
  std::vector<std::pair<std::string, Bytes>> entries;
  for (std::size_t i = 0; i < emitterJson.size(); ++i) {
    std::string name = "emitters/e" + std::to_string(i) + ".json";
    list += (i ? ", \"" : "\"") + name + "\"";
    entries.push_back({name, toBytes(emitterJson[i])});
  }
  std::string desc = R"({"format": "orv-particles", "version": 1,
    "atlas": {"image": "atlas.png", "frames": "atlas.xml"}, "emitters": [)" +
                     list + "]" + (stateJson.empty() ? "" : R"(, "state": "state.json")") + "}";
  entries.push_back({"effect.json", toBytes(desc)});
  entries.push_back({"atlas.png", makePng(16, 8, 0xFFFFFF)});
  entries.push_back({"atlas.xml", toBytes(kAtlasXml)});
  if (!stateJson.empty()) entries.push_back({"state.json", toBytes(stateJson)});
  return makeZip(entries);
}

// 50 particles a second, living 1 s, moving right at 100 points/s from (10, 20).
inline const char* kSteadyEmitter = R"({"name": "steady", "textures": ["dot"], "maxParticles": 40,
  "emissionRate": 50, "lifespan": 1, "speed": 100, "angle": 0, "position": {"x": 10, "y": 20},
  "startSize": 8, "endSize": 4, "startColor": {"r": 1, "g": 0.5, "b": 0, "a": 1}})";

}  // namespace orv::platform::testing
