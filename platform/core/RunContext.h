#pragma once
// The run's state: one object per run that owns the per-run objects of the platform (tweens,
// clocks, timers, the application, the particle set-up, the picture decoder), as a world owns its
// bodies. Each class's accessor (`FrameClock::main()`, `Timers::instance()`, ...) is a front door
// to its part of the current context, made on first use in a run. Ending the context destroys
// its parts in the order of RunPart, so each part's destructor is its whole clean-up: there is no
// second list. A part that an ending part reaches for again is made afresh and ended in turn.
// The game's thread alone touches it.
#include <array>
#include <cstddef>
#include <memory>

namespace orv::platform {

// The order in which a run's parts end: animations first, without their completions (a
// completion may still reach for the stage), then the clocks, the timers and the application.
enum class RunPart : std::size_t {
  Game,  // the game's part above the platform: the engine and its scenes still find their stage
  Tweens,
  TweenRegistry,
  FrameClock,
  WorldClock,
  Timers,
  Application,
  Particles,
  PictureDecoder,
  Count
};

class RunContext {
 public:
  // The current run's context, begun on first use.
  static RunContext& current();
  // Ends the current run (if one began): its parts go in RunPart order. Not from inside a part.
  static void end();

  template <class T>
  T& part(RunPart p) {
    auto& slot = parts_[static_cast<std::size_t>(p)];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }
  bool has(RunPart p) const { return parts_[static_cast<std::size_t>(p)] != nullptr; }

  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

 private:
  RunContext() = default;
  ~RunContext();

  // shared_ptr<void> remembers each part's own destructor.
  std::array<std::shared_ptr<void>, static_cast<std::size_t>(RunPart::Count)> parts_;
};

}  // namespace orv::platform
