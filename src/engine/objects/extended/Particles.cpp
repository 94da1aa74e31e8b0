#include "engine/objects/extended/Particles.h"

namespace orv {

// Placeholder until the particle player is wired: never ready, draws nothing.
struct Particles::Impl {};

Particles::Particles(const std::string& name) : name_(name), impl_(std::make_unique<Impl>()) {}
Particles::~Particles() = default;
void Particles::advanceTime(double) {}
bool Particles::isReady() const { return false; }
void Particles::init(platform::Event* e) { AbstractSprite::init(e); }
void Particles::stage_removedFromStageHandler(platform::Event* e) { AbstractSprite::stage_removedFromStageHandler(e); }

}  // namespace orv
