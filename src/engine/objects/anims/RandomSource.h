#pragma once
// Where the decorations take their random numbers from: uniform in [0, 1). Tests give an object
// a scripted source instead.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>

namespace orv {

using RandomSource = std::function<double()>;

// The run's random engine, seeded from the system's entropy (or the fixed seed, when one is set)
// when first drawn from in a run (the next run draws from a newly seeded one); every random choice of the game
// (decorations, the hero's step sounds) draws from it.
std::mt19937& runRandomEngine();
// Every later run of the process seeds its engine from `seed` (none: from entropy again), so that
// a scripted run sees the same decorations in the same places each time. Also ends the engine in
// use; the seed itself outlives the run's end.
void setRunRandomSeed(std::optional<std::uint32_t> seed);

// The run's shared uniform source.
RandomSource defaultRandomSource();

// An index among `count` other than `current`, uniform over the others (the same chances as
// drawing again until it differs, without the endless draw). With one entry that entry, with
// none 0. A value of `random` outside [0, 1) is clamped into it.
std::size_t drawOtherIndex(std::size_t count, std::size_t current, const RandomSource& random);

}  // namespace orv
