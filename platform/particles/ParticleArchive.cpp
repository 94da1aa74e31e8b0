/*
 * Turns the bytes of a zipped particle effect into a shared ParticleArchive. The description entry
 * is checked first and leads by name to the atlas, the emitter files and an optional saved state,
 * each read from the same zip. Atlas frames are resolved into texture coordinates here, so drawing
 * needs no name lookups. A broken required part ends the parse through fail(), while unknown
 * frames and odd optional values fall back to defaults. The last step trims particle counts and
 * warm-up to the limits in the header.
 */
#include "platform/particles/ParticleArchive.h"

#include <SDL.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/assets/AssetManager.h"
#include "platform/core/Log.h"
#include "platform/core/ZipArchive.h"

namespace orv::platform {

namespace {
using json = nlohmann::json;

// Lets a failing path report and return in one statement; a caller that passes no error string
// just gets nullptr.
ParticleArchivePtr fail(std::string* error, std::string msg) {
  if (error) *error = std::move(msg);
  return nullptr;
}

// A missing key and a value of another type both give an empty string, so callers need a single
// check.
std::string str(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<json> parseJson(const ZipArchive& zip, const std::string& name) {
  auto text = zip.text(name);
  if (!text) return std::nullopt;
  // With exceptions turned off, broken JSON comes back as a discarded value, which is turned into
  // nullopt below.
  json j = json::parse(*text, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}
long totalParticles(const ParticleArchive& a) {
  long n = 0;
  for (const auto& e : a.emitters) n += e.maxParticles;
  return n;
}

// Particle counts are trimmed first because the warm-up limit is worked out from the trimmed
// total.
void capWork(ParticleArchive& a) {
  const long asked = totalParticles(a);
  if (asked > ParticleArchive::MAX_PARTICLES) {
    // Each emitter keeps the same proportion: if 6000 are asked for, the share is 0.5 and an
    // emitter of 500 keeps 250. Rounding is downwards, and the floor of 1 keeps a tiny emitter
    // from vanishing.
    const double share = static_cast<double>(ParticleArchive::MAX_PARTICLES) / static_cast<double>(asked);
    for (auto& e : a.emitters) {
      // An emission rate derived from the count follows it; an explicit one is held by the cap.
      e.maxParticles = std::max(1, static_cast<int>(e.maxParticles * share));
    }
    logWarning("particles: the archive asks for %ld particles; an effect draws at most %d, so it keeps %ld", asked,
               ParticleArchive::MAX_PARTICLES, totalParticles(a));
  }
  // At least 1, so that the division below is valid even with no emitters.
  const long total = std::max(1L, totalParticles(a));
  // For example, 3000 steps of 1000 particles make 3,000,000 particle steps, so the warm-up is cut
  // to 1000 steps.
  if (static_cast<long>(a.warmupSteps) * total > ParticleArchive::MAX_WARMUP_WORK) {
    const int steps = static_cast<int>(ParticleArchive::MAX_WARMUP_WORK / total);
    logWarning("particles: warm-up of %d steps of %ld particles shortened to %d steps", a.warmupSteps, total, steps);
    a.warmupSteps = steps;
  }
}
}  // namespace

ParticleArchivePtr ParticleArchive::parse(const void* bytes, std::size_t size, std::string* error, bool decodePicture) {
  std::string zipError;
  auto zip = ZipArchive::fromMemory(bytes, size, &zipError);
  if (!zip) return fail(error, zipError);
  auto desc = parseJson(*zip, "effect.json");
  if (!desc || !desc->is_object()) return fail(error, "effect.json missing or not JSON");
  if (str(*desc, "format") != "orv-particles") return fail(error, "effect.json: wrong format");
  if (auto v = desc->find("version"); v == desc->end() || !v->is_number_integer() || v->get<int>() != 1)
    return fail(error, "effect.json: unsupported version");

  auto archive = std::make_shared<ParticleArchive>();

  // Atlas: picture and frame list.
  auto atlasIt = desc->find("atlas");
  if (atlasIt == desc->end() || !atlasIt->is_object()) return fail(error, "effect.json: no atlas");
  std::string imageName = str(*atlasIt, "image"), framesName = str(*atlasIt, "frames");
  double scale = 1;
  // A missing, non-numeric, zero or negative scale leaves the default of 1.
  if (auto s = atlasIt->find("scale"); s != atlasIt->end() && s->is_number() && s->get<double>() > 0)
    scale = s->get<double>();
  const auto* png = zip->get(imageName);
  auto xml = zip->text(framesName);
  if (!png || !xml) return fail(error, "atlas entries missing");
  // Both atlas entries must exist even when decoding is skipped. Without decoding the atlas stays
  // null, and each emitter gets the default frame further down.
  if (decodePicture) {
    auto data = loadTextureDataFromMemory(png->data(), png->size(), scale);
    if (!data) return fail(error, "atlas picture does not decode");
    archive->texture = Texture::fromData(std::move(data));
    archive->atlas = TextureAtlas::fromXml(*xml, archive->texture);
    if (!archive->atlas) return fail(error, "atlas frame list does not parse");
  }

  // Emitters.
  auto emIt = desc->find("emitters");
  if (emIt == desc->end() || !emIt->is_array() || emIt->empty() || emIt->size() > 16)
    return fail(error, "effect.json: emitters must list 1 to 16 files");
  for (const auto& e : *emIt) {
    if (!e.is_string()) return fail(error, "effect.json: emitter entry is not a name");
    std::string file = e.get<std::string>();
    auto ej = parseJson(*zip, file);
    if (!ej || !ej->is_object()) return fail(error, "emitter missing or not JSON: " + file);
    auto cfg = ParticleEmitterConfig::fromJson(*ej, file);
    if (archive->atlas) {
      std::vector<std::string> names = cfg.textures;
      // An emitter that names no textures uses the first frame the atlas lists.
      if (names.empty()) {
        auto all = archive->atlas->getNames();
        if (!all.empty()) names.push_back(all.front());
      }
      for (const auto& n : names) {
        auto t = archive->atlas->getTexture(n);
        // An unknown frame costs a warning, not the whole effect; the emitter's other frames still
        // load.
        if (!t) {
          logWarning("particles: %s: unknown frame \"%s\"", cfg.name.c_str(), n.c_str());
          continue;
        }
        ParticleFrame f;
        double u0, v0, u1, v1;
        t->uvRect(u0, v0, u1, v1);
        f.u0 = static_cast<float>(u0);
        f.v0 = static_cast<float>(v0);
        f.u1 = static_cast<float>(u1);
        f.v1 = static_cast<float>(v1);
        const auto& r = t->region();
        // Height over width, from which the renderer derives a quad's height: a region 32 wide and
        // 64 high gives 2.
        f.aspect = r.width > 0 ? static_cast<float>(r.height / r.width) : 1.f;
        cfg.frames.push_back(f);
      }
    }
    // Frame lists must not be empty: the renderer falls back to index 0 without checking that it
    // exists.
    if (cfg.frames.empty()) cfg.frames.push_back(ParticleFrame{});
    archive->emitters.push_back(std::move(cfg));
  }

  // Optional saved state.
  std::string stateName = str(*desc, "state");
  if (!stateName.empty()) {
    auto st = parseJson(*zip, stateName);
    if (!st || !st->is_object()) return fail(error, "state missing or not JSON: " + stateName);
    // A negative or fractional seed is ignored and the default stays.
    if (auto s = st->find("seed"); s != st->end() && s->is_number_unsigned()) archive->seed = s->get<std::uint32_t>();
    if (auto w = st->find("warmupSteps"); w != st->end() && w->is_number_integer())
      archive->warmupSteps = std::clamp(w->get<int>(), 0, 3000);
  }
  // Zero would lock the xorshift generator, which turns 0 into 0 for ever.
  if (archive->seed == 0) archive->seed = 1;
  capWork(*archive);
  return archive;
}

}  // namespace orv::platform
