#pragma once
// The run's state: one object per run that owns the run's objects (the game's engine, sounds,
// store, assets, input and random engine; the platform's tweens, clocks, timers, application,
// particle set-up, picture decoder, store-write observer, pending uploads and log settings), as
// a world owns its bodies. Each class's accessor (`FrameClock::main()`, `Timers::instance()`,
// `IsoEngine::instance()`, ...) is a front door to its part of the current context, made on
// first use in a run. Ending the context destroys its parts by rank, lowest first, so each part's
// destructor is its whole clean-up: there is no second list. A part that an ending part reaches
// for again is made afresh and ended in turn. A reference to a part lasts until the run ends.
// The game's thread alone touches it.
#include <array>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/Log.h"

namespace orv::platform {

// Ranks 0 to kGameRanks - 1 belong to the game (its own enum, see src/GameRun.h): its objects
// end first, while the platform they stand on still exists. The platform's parts follow in this
// order: animations first, without their completions (a completion may still reach for the
// stage), then the clocks, the timers, the application, and what the GPU and the log keep last.
inline constexpr std::size_t kGameRanks = 16;

enum class RunPart : std::size_t {
  Tweens = kGameRanks,
  TweenRegistry,
  FrameClock,
  WorldClock,
  Timers,
  Application,
  Particles,
  PictureDecoder,
  StoreObserver,
  UploadsAhead,
  PictureSide,
  MoviePreload,
  Analytics,
  Log,  // last: every ending before it may still log
  Count
};

class RunContext {
 public:
  static constexpr std::size_t kRanks = static_cast<std::size_t>(RunPart::Count);

  // The current run's context, begun on first use.
  static RunContext& current();
  // Ends the current run (if one began): its parts go by rank. Not from inside a part.
  static void end();

  // The part of rank `rank` (a RunPart, or the game's own enum), made on first use.
  template <class T, class Rank>
  T& part(Rank rank) {
    static_assert(std::is_enum_v<Rank>);
    auto& slot = slotOf(static_cast<std::size_t>(rank));
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }
  template <class Rank>
  bool has(Rank rank) {
    static_assert(std::is_enum_v<Rank>);
    return slotOf(static_cast<std::size_t>(rank)) != nullptr;
  }

  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

 private:
  RunContext() = default;
  ~RunContext();

  std::shared_ptr<void>& slotOf(std::size_t rank) {
    ORV_ASSERT(rank < kRanks);
    return parts_.at(rank);
  }

  // shared_ptr<void> remembers each part's own destructor.
  std::array<std::shared_ptr<void>, kRanks> parts_;
};

}  // namespace orv::platform
