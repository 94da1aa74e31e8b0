#pragma once
// Loads a particle-effect archive from bytes. Completion is reported later, never within the
// request: on the next pass of the application's one-shot timers. A broken archive completes
// with failure. Disposing the loader (or a newer load) cancels a pending report.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/particles/ParticleArchive.h"
#include "platform/particles/ParticleEffect.h"

namespace orv::platform {

class ParticleLoader {
 public:
  using Callback = std::function<void(bool ok)>;

  ParticleLoader() = default;
  ~ParticleLoader();
  ParticleLoader(const ParticleLoader&) = delete;
  ParticleLoader& operator=(const ParticleLoader&) = delete;

  // Takes the bytes; `onComplete` runs once, later, with the outcome.
  void load(std::vector<std::uint8_t> bytes, Callback onComplete);
  bool isLoading() const { return loading_; }
  bool isLoaded() const { return archive_ != nullptr; }
  const std::string& error() const { return error_; }
  const ParticleArchivePtr& archive() const { return archive_; }

  // A new effect instance of the loaded archive; nullptr before a successful load.
  ParticleEffectPtr createEffect() const;

  // Drops the archive and any pending report. Idempotent; the loader may load again.
  void dispose();

 private:
  void finish(std::uint64_t generation);
  std::vector<std::uint8_t> bytes_;
  Callback onComplete_;
  ParticleArchivePtr archive_;
  std::string error_;
  std::uint64_t generation_ = 0;
  bool loading_ = false;
};

}  // namespace orv::platform
