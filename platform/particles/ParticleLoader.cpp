/*
 * Defers the parsing of an archive to a zero-delay timer. A load stores bytes and callback under a
 * new generation number; the timer's call to finish parses the bytes, frees them and reports.
 */
#include "platform/particles/ParticleLoader.h"

#include <SDL.h>

#include "platform/clock/Timers.h"
#include "platform/core/Log.h"

namespace orv::platform {

ParticleLoader::~ParticleLoader() { Timers::instance().clearTimeoutsOf(this); }

void ParticleLoader::load(std::vector<std::uint8_t> bytes, Callback onComplete) {
  Timers::instance().clearTimeoutsOf(this);
  bytes_ = std::move(bytes);
  onComplete_ = std::move(onComplete);
  archive_.reset();
  error_.clear();
  loading_ = true;
  // The timer captures this number. A later load or dispose raises it, so a stale finish returns
  // without touching the newer request.
  std::uint64_t gen = ++generation_;
  // The timer belongs to this loader: the destructor and dispose() cancel it.
  Timers::instance().setTimeout([this, gen] { finish(gen); }, 0, this);
}

void ParticleLoader::finish(std::uint64_t generation) {
  if (generation != generation_ || !loading_) return;
  loading_ = false;
  archive_ = ParticleArchive::parse(bytes_.data(), bytes_.size(), &error_);
  // The swap gives the memory back; clear() would keep the capacity.
  std::vector<std::uint8_t>().swap(bytes_);
  if (!archive_) logWarning("particles: archive not loaded: %s", error_.c_str());
  // The callback may dispose or reload this loader: run a moved-out copy.
  Callback cb = std::move(onComplete_);
  // Cleared before the call, so that a callback set by a reload from inside cb is not wiped.
  onComplete_ = nullptr;
  if (cb) cb(archive_ != nullptr);
}

ParticleEffectPtr ParticleLoader::createEffect() const {
  if (!archive_) return nullptr;
  return std::make_shared<ParticleEffect>(archive_);
}

void ParticleLoader::dispose() {
  Timers::instance().clearTimeoutsOf(this);
  ++generation_;
  loading_ = false;
  onComplete_ = nullptr;
  archive_.reset();
  std::vector<std::uint8_t>().swap(bytes_);
}

}  // namespace orv::platform
