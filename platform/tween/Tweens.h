#pragma once
// The tweening library: tweens of display objects and plain values with named easings, delayed
// calls and timelines, all advanced once a frame by advanceAll. Targets are held weakly.
//
//   tween::to(image, 0.5, {{"autoAlpha", 0}}, {.ease = "Linear.easeNone", .onComplete = done});
//   tween::to(point, 1, {{"x", 84}, {"y", 50}}, {.delay = 0.5});   // point: shared_ptr<TweenValue>
//   tween::killTweensOf(image);
#include <cstddef>
#include <functional>
#include <memory>

#include "platform/PlatformFwd.h"
#include "platform/tween/Motion.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/TweenTarget.h"

namespace orv::platform::tween {

// Entry point the application's loop calls once a frame (the tweening library's own tick).
// What is made during a tick runs from the next one.
void advanceAll(double seconds);

// Tweens the target's properties to the given values over `seconds`.
MotionPtr to(const Target& target, double seconds, const Props& props, MotionOptions options = {});
// Tweens from the given values (shown at once) to the current ones.
MotionPtr from(const Target& target, double seconds, const Props& props, MotionOptions options = {});
// Calls `fn` after `seconds`; `owner` (any pointer) lets killDelayedCallsTo cancel it.
MotionPtr delayedCall(double seconds, std::function<void()> fn, const void* owner = nullptr);
// A timeline that runs once it has been given its tweens (it starts on the next tick).
TimelinePtr timeline(TimelineOptions options = {});

// Stops every tween of the target (also inside timelines); with `complete` each first jumps to
// its end and runs its completion.
void killTweensOf(const Target& target, bool complete = false);
void killTweensOf(const DisplayObject* target, bool complete = false);
void killTweensOf(const TweenTarget* target, bool complete = false);
// For custom targets given a key.
void killTweensOfKey(const void* key, bool complete = false);
void killDelayedCallsTo(const void* owner);
// Stops the chosen kinds; with `complete` each first jumps to its end and runs its completion
// exactly once. What those completions start is left running.
void killAll(bool complete = false, bool tweens = true, bool delayedCalls = true, bool timelines = true);

bool isTweening(const Target& target);
// Running tweens, delayed calls and timelines.
std::size_t activeCount();

}  // namespace orv::platform::tween
