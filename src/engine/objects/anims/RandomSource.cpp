/*
 * Keeps one lazily seeded engine per run and hands out closures that look it up at each draw, so a
 * source already stored in a decoration follows a reseed too.
 */
#include "engine/objects/anims/RandomSource.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "GameRun.h"

namespace orv {

namespace {
std::optional<std::mt19937>& runEngine() { return gamePart<std::optional<std::mt19937>>(GamePart::Random); }
std::optional<std::uint32_t>& fixedSeed() {
  static std::optional<std::uint32_t> seed;
  return seed;
}
}  // namespace

void setRunRandomSeed(std::optional<std::uint32_t> seed) {
  fixedSeed() = seed;
  runEngine().reset();
}

std::mt19937& runRandomEngine() {
  auto& engine = runEngine();
  if (!engine) engine.emplace(fixedSeed() ? *fixedSeed() : std::random_device{}());
  return *engine;
}

RandomSource defaultRandomSource() {
  return [] { return std::uniform_real_distribution<double>(0.0, 1.0)(runRandomEngine()); };
}

std::size_t drawOtherIndex(std::size_t count, std::size_t current, const RandomSource& random) {
  if (count <= 1) return 0;
  double r = random ? random() : 0.0;
  if (!std::isfinite(r) || r < 0) r = 0;
  const std::size_t others = count - (current < count ? 1 : 0);
  auto i = static_cast<std::size_t>(std::floor(r * static_cast<double>(others)));
  // A scripted value of 1 or more would otherwise give an index past the last entry.
  i = std::min(i, others - 1);
  // Closes the gap left by current: with count 4, current 1 and r 0.5, floor(0.5 * 3) gives 1,
  // which becomes 2.
  if (current < count && i >= current) ++i;
  return i;
}

}  // namespace orv
