#pragma once
// Where the decorations take their random numbers from: uniform in [0, 1). Tests give an object
// a scripted source instead.
#include <cstddef>
#include <functional>

namespace orv {

using RandomSource = std::function<double()>;

// The process's shared uniform source.
RandomSource defaultRandomSource();

// An index among `count` other than `current`, uniform over the others (the same chances as
// drawing again until it differs, without the endless draw). With one entry that entry, with
// none 0. A value of `random` outside [0, 1) is clamped into it.
std::size_t drawOtherIndex(std::size_t count, std::size_t current, const RandomSource& random);

}  // namespace orv
